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

TEST(GameClicks, ReshuffleClicksTwiceAroundCaptionThreeThenPressesF4) {
  WatcherFixture f;
  std::int64_t threeAt = -1;
  std::size_t clicksAtThree = 0;
  f.controls.SetObserver([&](Control c, Change) {
    if (c == Control::窗口 && f.controls.StatusCaption() == "3") {
      threeAt = f.clock.NowMs();
      clicksAtThree = f.Clicks().size();
    }
  });

  TriggerReshuffle(f.os, f.gameWindow, f.controls);

  EXPECT_EQ(f.Clicks(), (std::vector<ScreenPoint>{{303 + 652, 226 + 199}, {303 + 441, 226 + 346}}));
  EXPECT_EQ(clicksAtThree, 1u);
  EXPECT_EQ(threeAt, 1050);
  ASSERT_EQ(f.os.input.back().kind, fake::InputEvent::kKeyDown);
  EXPECT_EQ(f.os.input.back().virtualKey, 115);
  EXPECT_EQ(f.clock.NowMs(), 1150);
}

}  // namespace
}  // namespace lanxi
