// The player's own board reading and clearing tick against the practice game's screens, on
// the fake desktop: the game must look to the player exactly as it deals, and the order the
// game's tests expect must be the order the player's tick really takes.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "board/board_capture.h"
#include "player/clearing_tick.h"
#include "practice/game.h"
#include "practice/screens.h"
#include "tests/fake/fake_os.h"

namespace lanxi {
namespace {

using practice::Game;
using practice::GameEvent;

constexpr ScreenRect kGameRect{460, 330, 460 + practice::kWindowWidth,
                               330 + practice::kWindowHeight};

struct PracticePlayer : testing::Test {
  fake::FakeClock clock;
  fake::FakeOs os{clock};
  GameWindowState gameState;
  ControlModel controls;
  BoardGrid grid;
  Bitmap capture;
  Game game{{practice::Layout::kPlayerClears, 21, {}}};
  WindowHandle window = 0;

  void SetUp() override {
    practice::StartPlay(game);
    window = os.AddWindow({std::string(kGameWindowTitle), kGameRect,
                           ScreenPoint{kGameRect.left, kGameRect.top}, fake::Picture()});
    Show();
  }

  // The game's current screen as the fake window's picture (0x00BBGGRR).
  void Show() {
    practice::Canvas canvas(practice::kWindowWidth, practice::kWindowHeight);
    practice::RenderScreen(game, canvas);
    fake::Picture picture(canvas.width, canvas.height);
    for (std::size_t i = 0; i < canvas.pixels.size(); ++i) {
      const std::uint32_t rgb = canvas.pixels[i];
      picture.pixels[i] = (rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >> 16;
    }
    os.Window(window).picture = picture;
  }

  // F4's reading of the board.
  void Read() {
    CaptureBoard(os, gameState, capture, grid);
    AnalyseBoard(capture, grid);
  }

  // Whether the player's kinds split the board into the same groups as the game's kinds.
  void ExpectSameGroups() {
    std::map<int, int> playerOf, gameOf;
    for (int i = 0; i < practice::kPlaces; ++i) {
      const int g = game.board.kinds[i];
      const int p = grid.At(i + 1).kind;
      ASSERT_EQ(g == 0, p == 0) << "place " << i;
      if (g == 0) continue;
      ASSERT_EQ(playerOf.emplace(g, p).first->second, p) << "place " << i;
      ASSERT_EQ(gameOf.emplace(p, g).first->second, g) << "place " << i;
    }
  }
};

TEST_F(PracticePlayer, ThePlayerReadsTheBoardAsTheGameShowsIt) {
  game.selected = practice::Place{2, 1};  // a selection frame does not change the reading
  Show();
  Read();
  EXPECT_EQ(gameState.Window(), window);
  ExpectSameGroups();

  // Later reads, with places emptied in play, still agree.
  for (int n = 0; n < 30; ++n) {
    const auto pair = practice::PlayerOrderPair(game.board);
    ASSERT_TRUE(pair);
    game.board.At(pair->first) = 0;
    game.board.At(pair->second) = 0;
  }
  Show();
  Read();
  ExpectSameGroups();
}

TEST_F(PracticePlayer, ThePlayersTicksClearTheBoardInTheOrderTheGameExpects) {
  std::vector<practice::Pair> expected;
  for (practice::Board b = game.board; auto pair = practice::PlayerOrderPair(b);) {
    expected.push_back(*pair);
    b.At(pair->first) = 0;
    b.At(pair->second) = 0;
  }
  ASSERT_EQ(expected.size(), 104u);

  // Every press reaches the game at the point of the window it falls on.
  std::vector<GameEvent> events;
  os.onButtons = [&](const fake::InputEvent& e) {
    if (e.flags.empty() || e.flags.front() != mouse_flag::kLeftDown) return;
    for (const GameEvent& g :
         practice::Click(game, {e.point.x - kGameRect.left, e.point.y - kGameRect.top})) {
      events.push_back(g);
    }
  };
  Read();
  gameState.RefreshRect(os);
  int ticks = 0;
  while (controls.StatusCaption() != "1" && ticks++ < 200) {
    EliminationTick(grid, gameState, controls, os);
  }

  std::vector<practice::Pair> removed;
  for (const GameEvent& e : events) {
    EXPECT_NE(e.type, GameEvent::Type::kRefused);
    EXPECT_NE(e.type, GameEvent::Type::kNoTile);
    if (e.type == GameEvent::Type::kPair) removed.push_back({e.first, e.second});
  }
  EXPECT_EQ(removed, expected);
  EXPECT_EQ(game.board.TileCount(), 0);
  EXPECT_EQ(game.screen, practice::Screen::kWon);
}

}  // namespace
}  // namespace lanxi
