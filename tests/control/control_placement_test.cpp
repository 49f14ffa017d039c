#include "control/control_placement.h"

#include <gtest/gtest.h>

#include <optional>

namespace lanxi {
namespace {

// The control window's size, 435 x 264, at a top-left corner.
ScreenRect ControlAt(int x, int y) { return {x, y, x + 435, y + 264}; }
// The game window's size, 800 x 600.
ScreenRect GameAt(int x, int y) { return {x, y, x + 800, y + 600}; }

TEST(ControlPlacement, BoardLiesWhereTheTilesAreSampledAndClicked) {
  EXPECT_EQ(BoardRectOf(GameAt(0, 0)), (ScreenRect{14, 185, 598, 565}));
  EXPECT_EQ(BoardRectOf(GameAt(-100, 30)), (ScreenRect{-86, 215, 498, 595}));
  EXPECT_EQ(OverlapArea({0, 0, 10, 10}, {5, 5, 20, 20}), 25);
  EXPECT_EQ(OverlapArea({0, 0, 10, 10}, {10, 0, 20, 10}), 0);  // edges touch only
}

TEST(ControlPlacement, BesideTheGameRightThenLeftBelowAboveElseWhereItCoversLeast) {
  struct Case {
    const char* name;
    ScreenRect control;
    ScreenRect game;
    ScreenRect work;
    std::optional<ScreenPoint> want;
  };
  const ScreenRect screen{0, 0, 1280, 1024};
  const Case cases[] = {
      {"clear of the board already", ControlAt(50, 50), GameAt(600, 400), screen, std::nullopt},
      {"over the top of the game window only", ControlAt(50, 0), GameAt(0, 100), screen,
       std::nullopt},
      {"the game at the corner: right of it", ControlAt(50, 50), GameAt(0, 0), screen,
       ScreenPoint{800, 0}},
      {"right of it, pushed up into the work area", ControlAt(50, 900), GameAt(0, 800), screen,
       ScreenPoint{800, 760}},
      {"the game at the right edge: left of it", ControlAt(600, 300), GameAt(480, 100), screen,
       ScreenPoint{45, 100}},
      {"no room at the sides: below",
       ControlAt(200, 300),
       GameAt(150, 0),
       {0, 0, 1000, 1024},
       ScreenPoint{150, 600}},
      {"no room at the sides nor below: above",
       ControlAt(200, 700),
       GameAt(150, 424),
       {0, 0, 1000, 1024},
       ScreenPoint{150, 160}},
      {"a monitor left of the primary one",
       ControlAt(-1200, 50),
       GameAt(-1280, 0),
       {-1280, 0, 0, 1024},
       ScreenPoint{-480, 0}},
      // Right pushed in covers 109 x 79 of the board, the bottom right corner 109 x 61.
      {"no side fits: the corner that covers least",
       ControlAt(50, 50),
       GameAt(100, 0),
       {0, 0, 1024, 768},
       ScreenPoint{589, 504}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceControlWindow(c.control, c.game, c.work), c.want) << c.name;
    if (!c.want) continue;
    const ScreenRect placed = ControlAt(c.want->x, c.want->y);
    EXPECT_TRUE(placed.left >= c.work.left && placed.right <= c.work.right &&
                placed.top >= c.work.top && placed.bottom <= c.work.bottom)
        << c.name;
  }
}

}  // namespace
}  // namespace lanxi
