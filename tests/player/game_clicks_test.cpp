#include "player/game_clicks.h"

#include <gtest/gtest.h>

#include "tests/fake/watcher_fixture.h"

namespace lanxi {
namespace {

using fake::WatcherFixture;

TEST(GameClicks, StartPointIsClickedWithAHeldLeftButton) {
  WatcherFixture f;
  ClickStartPoint(f.os, f.gameWindow);
  ASSERT_EQ(f.Clicks().size(), 1u);
  EXPECT_EQ(f.Clicks()[0], (ScreenPoint{303 + 647, 226 + 563}));
  EXPECT_EQ(f.os.cursor, (ScreenPoint{950, 789}));
  EXPECT_EQ(f.os.waits, (std::vector<std::int64_t>{50 * 10000}));  // the hold
}

TEST(GameClicks, WithoutAGameWindowTheStartPointIsAScreenPoint) {
  WatcherFixture f;
  ClickStartPoint(f.os, 0);
  EXPECT_EQ(f.Clicks(), (std::vector<ScreenPoint>{{647, 563}}));
}

TEST(GameClicks, ReshuffleClicksTwiceAroundCaptionThreeThenPressesItsOwnF4) {
  WatcherFixture f;
  std::int64_t threeAt = -1;
  std::size_t clicksAtThree = 0;
  f.controls.SetObserver([&](Control c, Change) {
    if (c == Control::窗口 && f.controls.StatusCaption() == "3") {
      threeAt = f.clock.NowMs();
      clicksAtThree = f.Clicks().size();
    }
  });

  std::int64_t toggledAt = -1;
  f.ownF4.onToggle = [&] { toggledAt = f.clock.NowMs(); };

  TriggerReshuffle(f.os, f.gameWindow, f.controls, f.ownF4);

  EXPECT_EQ(f.Clicks(), (std::vector<ScreenPoint>{{303 + 652, 226 + 199}, {303 + 441, 226 + 346}}));
  EXPECT_EQ(clicksAtThree, 1u);
  EXPECT_EQ(threeAt, 1050);
  // The F4 is the player's own toggle, run inside the press's wait; no key goes out.
  EXPECT_EQ(f.ownF4.presses, 1);
  EXPECT_EQ(toggledAt, 1100);
  EXPECT_EQ(f.KeyDowns(), 0);
  EXPECT_EQ(f.clock.NowMs(), 1150);
}

}  // namespace
}  // namespace lanxi
