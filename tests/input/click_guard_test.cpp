#include "input/click_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input/tile_clicks.h"
#include "solver/link_tests.h"
#include "solver/pair_finder.h"
#include "tests/fake/fake_os.h"

namespace lanxi {
namespace {

constexpr ScreenRect kGameRect{100, 50, 900, 650};
constexpr std::uint32_t kGameProcess = 1234;

// The game window alone on the desktop, its board read where it stands.
struct Desk {
  fake::FakeClock clock;
  fake::FakeOs os{clock};
  GameWindowState game;
  WindowHandle gameWindow = 0;

  Desk() {
    gameWindow = os.AddWindow({"game", kGameRect, {}, {}, kGameProcess});
    os.processes = std::vector<ProcessEntry>{{4, "System"}, {kGameProcess, "kyodaiRPG.exe"}};
    game.SetWindow(gameWindow);
    game.SetRect(kGameRect);
  }

  // Another window on top, of its own process unless one is given.
  WindowHandle Cover(ScreenRect rect, std::uint32_t process = 0) {
    return os.AddWindow({"other", rect, {}, {}, process});
  }

  int Clicks() const {
    int n = 0;
    for (const fake::InputEvent& e : os.input) n += e.kind == fake::InputEvent::kButtons;
    return n;
  }
};

struct GuardTest : testing::Test, Desk {};

TEST(ClickGuard, TileClicksReachOnlyAShownGameWhereItsBoardWasRead) {
  const ScreenPoint first = TileClickPoint(kGameRect, {1, 1});   // (129, 247)
  const ScreenPoint last = TileClickPoint(kGameRect, {19, 11});  // (687, 587)
  struct Case {
    std::string name;
    std::function<void(Desk&)> arrange;
    ClickBlock want;
  };
  const std::vector<Case> cases = {
      {"the game alone", [](Desk&) {}, ClickBlock::kNone},
      {"a window of the game's own process over the second point (its message)",
       [](Desk& t) {
         t.Cover({600, 500, 800, 620}, kGameProcess);
       },
       ClickBlock::kCovered},
      {"another program beside the points",
       [](Desk& t) {
         t.Cover({130, 248, 200, 300});
       },
       ClickBlock::kNone},
      {"another program over the second point",
       [](Desk& t) {
         t.Cover({600, 500, 800, 620});
       },
       ClickBlock::kCovered},
      {"another program under the game",
       [](Desk& t) {
         const WindowHandle below = t.Cover({0, 0, 1280, 1024});
         t.os.BringToTop(t.gameWindow);
         (void)below;
       },
       ClickBlock::kNone},
      {"a hidden window of another program over the points",
       [](Desk& t) {
         t.os.Window(t.Cover({0, 0, 1280, 1024})).visible = false;
       },
       ClickBlock::kNone},
      {"the game minimised", [](Desk& t) { t.os.Window(t.gameWindow).minimized = true; },
       ClickBlock::kGameMinimized},
      {"the game hidden", [](Desk& t) { t.os.Window(t.gameWindow).visible = false; },
       ClickBlock::kGameHidden},
      {"the game window closed", [](Desk& t) { t.os.RemoveWindow(t.gameWindow); },
       ClickBlock::kGameNotFound},
      {"the game window moved",
       [](Desk& t) {
         t.os.Window(t.gameWindow).rect = {110, 50, 910, 650};
       },
       ClickBlock::kGameMoved},
  };
  for (const Case& c : cases) {
    Desk t;
    c.arrange(t);
    const ScreenPoint points[] = {first, last};
    EXPECT_EQ(CheckTileClicks(t.os, t.game, points), c.want) << c.name;
  }
}

TEST_F(GuardTest, WithoutAGameWindowOnlyTheGamesProcessTakesTheClicks) {
  // The board was read from the whole screen.
  os.RemoveWindow(gameWindow);
  game.SetWindow(0);
  game.SetRect({0, 0, 1280, 1024});
  const ScreenPoint point = TileClickPoint(game.Rect(), {1, 1});
  const WindowHandle other = Cover({0, 0, 600, 570});
  EXPECT_EQ(CheckTileClicks(os, game, {&point, 1}), ClickBlock::kGameNotFound);

  // A window of the game's process, untitled, shows there: the process is looked up by name.
  const WindowHandle untitled = Cover({0, 0, 600, 570}, kGameProcess);
  EXPECT_EQ(CheckTileClicks(os, game, {&point, 1}), ClickBlock::kNone);
  EXPECT_EQ(game.ProcessId(), kGameProcess);

  // No game process at all: nothing is clicked, whatever shows at the point.
  os.RemoveWindow(untitled);
  game.SetProcessId(0);
  os.processes->pop_back();
  EXPECT_EQ(CheckGameForClicks(os, game), ClickBlock::kGameNotFound);
  os.Window(other).processId = 0;  // not even a window of "process 0" takes them
  EXPECT_EQ(CheckTileClicks(os, game, {&point, 1}), ClickBlock::kGameNotFound);
  EXPECT_FALSE(PointShowsProcess(os, point, 0));
}

TEST_F(GuardTest, APairIsClickedWholeOrNotAtAll) {
  // The second place is covered: not even the first is clicked.
  const WindowHandle cover = Cover({600, 500, 800, 620});
  EXPECT_EQ(ClickTilePair(os, game, {1, 1}, {19, 11}), ClickBlock::kCovered);
  EXPECT_TRUE(os.input.empty());

  // A window comes over the second place between the two clicks: the second is not made.
  os.RemoveWindow(cover);
  os.onButtons = [&](const fake::InputEvent&) {
    if (Clicks() == 1) Cover({600, 500, 800, 620});
  };
  EXPECT_EQ(ClickTilePair(os, game, {1, 1}, {19, 11}), ClickBlock::kCovered);
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(GuardTest, FewerEventsTakenThanSentEndThePairAndAreReported) {
  os.acceptedButtonEvents = 1;
  EXPECT_EQ(ClickTilePair(os, game, {1, 1}, {19, 11}), ClickBlock::kInputRejected);
  EXPECT_EQ(Clicks(), 1);  // the second was not tried
  os.acceptedButtonEvents = 0;
  EXPECT_EQ(ClickTile(os, game, {2, 1}), ClickBlock::kInputRejected);
  EXPECT_FALSE(ClickAtScreenPoint(os, 10, 10));
  os.acceptedButtonEvents.reset();
  EXPECT_TRUE(ClickAtScreenPoint(os, 10, 10));
}

TEST_F(GuardTest, GameWindowClicksNeedTheWindowShownAndThePointItsOwn) {
  const ScreenPoint start{kGameRect.left + 650, kGameRect.top + 589};
  EXPECT_EQ(CheckGameWindowClick(os, gameWindow, start), ClickBlock::kNone);
  EXPECT_EQ(CheckGameWindowClick(os, 0, start), ClickBlock::kGameNotFound);
  const WindowHandle cover = Cover({700, 600, 800, 700});
  EXPECT_EQ(CheckGameWindowClick(os, gameWindow, start), ClickBlock::kCovered);
  os.RemoveWindow(cover);
  // A control the game shows in a window of its own (a question over the board) takes the
  // click; a tile under the same window does not.
  const ScreenPoint confirm{kGameRect.left + 441, kGameRect.top + 346};
  const WindowHandle question = Cover({500, 350, 700, 450}, kGameProcess);
  EXPECT_EQ(CheckGameWindowClick(os, gameWindow, confirm), ClickBlock::kNone);
  EXPECT_EQ(CheckTileClicks(os, game, {&confirm, 1}), ClickBlock::kCovered);
  os.RemoveWindow(question);
  os.Window(gameWindow).minimized = true;
  EXPECT_EQ(CheckGameWindowClick(os, gameWindow, start), ClickBlock::kGameMinimized);
}

// The game's own message over the board's lower right (300 x 100, topmost) covers its places
// as another program's window would: before, its plain face was read as tiles of one kind and
// clicked. Gone, it covers nothing.
TEST_F(GuardTest, AWindowOfTheGamesOwnProcessOverTheBoardCoversThePlacesUnderIt) {
  const WindowHandle message =
      Cover({kGameRect.left + 289, kGameRect.top + 467, kGameRect.left + 589, kGameRect.top + 567},
            kGameProcess);
  const CellMask covered = CoveredCells(os, game, kGameRect);
  // Columns 10..19 (column 10's sample ends at x 318) and rows 9..11 (row 9's at y 494).
  EXPECT_EQ(covered.count(), 10u * 3u);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      EXPECT_EQ(covered.test(CellIndex({column, row}) - 1), column >= 10 && row >= 9)
          << column << "," << row;
    }
  }
  EXPECT_EQ(ClickTilePair(os, game, {12, 10}, {1, 1}), ClickBlock::kCovered);
  EXPECT_EQ(Clicks(), 0);
  EXPECT_EQ(ClickTilePair(os, game, {9, 10}, {10, 8}), ClickBlock::kNone);

  os.RemoveWindow(message);
  EXPECT_TRUE(CoveredCells(os, game, kGameRect).none());
  EXPECT_EQ(ClickTilePair(os, game, {12, 10}, {1, 1}), ClickBlock::kNone);
}

TEST_F(GuardTest, PlacesPartlyUnderAnotherProgramAreUnseenAndNeitherPairNorLetALinkThrough) {
  // Column 3's sample spans x 76..101 from the corner; the cover starts at its last pixel
  // and reaches over column 4 (x 107..132, click point 122), from top to bottom: the board
  // is cut in two.
  const WindowHandle cover =
      Cover({kGameRect.left + 101, kGameRect.top + 180, kGameRect.left + 133, kGameRect.top + 600});
  const CellMask covered = CoveredCells(os, game, kGameRect);
  EXPECT_EQ(covered.count(), 2u * kRows);
  for (int row = 1; row <= kRows; ++row) {
    for (const int column : {3, 4})
      EXPECT_TRUE(covered.test(CellIndex({column, row}) - 1)) << column << "," << row;
  }

  // Row 1: a pair at columns 1 and 5 whose links all pass columns 3..4; row 3: a pair under
  // the cover. Unseen places take kCoveredKind, as the analysis gives them.
  BoardGrid grid;
  grid.At(CellPos{1, 1}).kind = 1;
  grid.At(CellPos{5, 1}).kind = 1;
  for (int i = 0; i < kCellCount; ++i)
    if (covered.test(i)) grid.At(i + 1).kind = kCoveredKind;
  EXPECT_FALSE(TestLink(grid, {1, 1}, {5, 1}));
  // The unseen places share their kind but never pair.
  EXPECT_FALSE(FindFirstPair(grid).pair.has_value());

  // A corner of a sample is enough: a small window over column 6 row 2's bottom right pixel.
  os.RemoveWindow(cover);
  const int right = kGameRect.left + 5 * 31 + 14 + 25, bottom = kGameRect.top + 35 + 185 + 29;
  const WindowHandle corner = Cover({right, bottom, right + 3, bottom + 3});
  os.rootWindowQueries = 0;
  const CellMask one = CoveredCells(os, game, kGameRect);
  EXPECT_EQ(one.count(), 1u);
  EXPECT_TRUE(one.test(CellIndex({6, 2}) - 1));
  // Only the points near the small window were asked about, not the board's thousand.
  EXPECT_GT(os.rootWindowQueries, 0);
  EXPECT_LT(os.rootWindowQueries, 10);

  // Without a cover every place shows the game, and no point needs asking; nor does a window
  // under the game. A minimised game shows nowhere.
  os.RemoveWindow(corner);
  fake::FakeWindow below;
  below.rect = {0, 0, 2000, 2000};
  os.AddWindow(below);
  os.BringToTop(gameWindow);
  os.rootWindowQueries = 0;
  EXPECT_TRUE(CoveredCells(os, game, kGameRect).none());
  EXPECT_EQ(os.rootWindowQueries, 0);
  os.Window(gameWindow).minimized = true;
  EXPECT_TRUE(CoveredCells(os, game, kGameRect).all());
}

}  // namespace
}  // namespace lanxi
