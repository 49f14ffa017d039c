// The player against an old, DPI-unaware game on a scaled monitor: the board, the probes and
// the clicks are right at every scaling, and wrong without the game's own DPI context.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "autoplay/game_clicks.h"
#include "game/game_profile.h"
#include "game/screen_probes.h"
#include "input/tile_clicks.h"
#include "player/clearing_run.h"
#include "state/shared_state.h"
#include "tests/board/board_picture.h"
#include "tests/fake/watcher_fixture.h"

namespace lanxi {
namespace {

constexpr ScreenRect kOwnRect{200, 100, 1000, 700};  // the game's own pixels
constexpr ScreenPoint kOwnClientOrigin{203, 126};

struct ScaledDesk {
  fake::FakeClock clock;
  fake::FakeOs os{clock};
  std::unique_ptr<ProgramState> state = InitSharedState();
  fake::FakeOwnF4 ownF4{clock};
  ClearingRun run{*state, os, ownF4};
  WindowHandle game = 0;

  ScaledDesk(int scalePercent, bool dpiScopes, fake::Picture picture) {
    os.scalePercent = scalePercent;
    os.honourDpiScopes = dpiScopes;
    fake::FakeWindow w;
    w.title = std::string(kGameWindowTitle);
    w.rect = kOwnRect;
    w.clientOrigin = kOwnClientOrigin;
    w.dpiUnaware = true;
    w.picture = std::move(picture);
    game = os.AddWindow(std::move(w));
  }

  std::vector<ScreenPoint> Clicks() const {
    std::vector<ScreenPoint> points;
    for (const fake::InputEvent& e : os.input)
      if (e.kind == fake::InputEvent::kButtons && e.flags[0] == mouse_flag::kLeftDown)
        points.push_back(e.point);
    return points;
  }
  ScreenPoint OnScreen(ScreenPoint own) const { return {os.Scaled(own.x), os.Scaled(own.y)}; }
};

fake::Picture TwoPairs() {
  board_picture::Layout layout{};
  layout[CellIndex(CellPos{1, 1}) - 1] = 11;
  layout[CellIndex(CellPos{2, 1}) - 1] = 11;
  layout[CellIndex(CellPos{5, 5}) - 1] = 12;
  layout[CellIndex(CellPos{9, 5}) - 1] = 12;
  return board_picture::DrawBoard(layout, 800, 600);
}

TEST(DisplayScaling, TheBoardIsReadAndClickedInTheGamesOwnPixelsAtEveryScaling) {
  for (int scale : {100, 125, 150, 200}) {
    SCOPED_TRACE(scale);
    ScaledDesk d(scale, true, TwoPairs());
    d.run.Toggle(true);
    const BoardGrid& grid = d.state->grid;
    EXPECT_NE(grid.At(CellPos{1, 1}).kind, 0);
    EXPECT_EQ(grid.At(CellPos{1, 1}).kind, grid.At(CellPos{2, 1}).kind);
    EXPECT_EQ(grid.At(CellPos{5, 5}).kind, grid.At(CellPos{9, 5}).kind);
    EXPECT_EQ(d.state->game.Rect(), kOwnRect);

    d.run.Tick();
    EXPECT_EQ(d.Clicks(),
              (std::vector<ScreenPoint>{d.OnScreen(TileClickPoint(kOwnRect, CellPos{1, 1})),
                                        d.OnScreen(TileClickPoint(kOwnRect, CellPos{2, 1}))}));
  }
}

TEST(DisplayScaling, WithoutTheGamesContextAScaledBoardIsMisreadAndMissed) {
  ScaledDesk d(150, false, TwoPairs());
  d.run.Toggle(true);
  d.run.Tick();
  const std::vector<ScreenPoint> right{d.OnScreen(TileClickPoint(kOwnRect, CellPos{1, 1})),
                                       d.OnScreen(TileClickPoint(kOwnRect, CellPos{2, 1}))};
  EXPECT_NE(d.state->game.Rect(), kOwnRect);
  EXPECT_NE(d.Clicks(), right);
}

TEST(DisplayScaling, ProbesAndTheStartPointFollowTheScaling) {
  for (bool scopes : {true, false}) {
    SCOPED_TRACE(scopes);
    fake::Picture ready(800, 600);
    fake::PaintReadyScreen(ready);
    ScaledDesk d(150, scopes, ready);
    ScreenProbes probes(d.os);
    EXPECT_EQ(probes.ReadyScreen(d.game), scopes);
    ClickStartPoint(d.os, d.game);
    const ScreenPoint start =
        d.OnScreen({kOwnClientOrigin.x + kStartPoint.x, kOwnClientOrigin.y + kStartPoint.y});
    EXPECT_EQ(d.Clicks() == std::vector<ScreenPoint>{start}, scopes);
  }
}

}  // namespace
}  // namespace lanxi
