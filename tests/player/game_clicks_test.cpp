#include "player/game_clicks.h"

#include <gtest/gtest.h>

#include <functional>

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

TEST(GameClicks, TheStartPointIsClickedOnlyWhereItShowsTheShownGame) {
  struct Case {
    const char* name;
    std::function<WindowHandle(WatcherFixture&)> arrange;  // the window to click
    ClickBlock want;
  };
  const Case cases[] = {
      // Without a game window there is no start point: the screen is never clicked.
      {"no game window", [](WatcherFixture&) { return WindowHandle{0}; },
       ClickBlock::kGameNotFound},
      {"another program over the point",
       [](WatcherFixture& f) {
         f.os.AddWindow({"other", {900, 750, 1000, 800}, {}, {}});
         return f.gameWindow;
       },
       ClickBlock::kCovered},
      {"the game minimised",
       [](WatcherFixture& f) {
         f.os.Window(f.gameWindow).minimized = true;
         return f.gameWindow;
       },
       ClickBlock::kGameMinimized},
      {"the window closed",
       [](WatcherFixture& f) {
         f.os.RemoveWindow(f.gameWindow);
         return f.gameWindow;
       },
       ClickBlock::kGameNotFound},
  };
  for (const Case& c : cases) {
    WatcherFixture f;
    const WindowHandle window = c.arrange(f);
    EXPECT_EQ(ClickStartPoint(f.os, window), c.want) << c.name;
    EXPECT_TRUE(f.os.input.empty()) << c.name;
  }
}

TEST(GameClicks, ButtonEventsTheSystemRefusesAreReported) {
  WatcherFixture f;
  f.os.acceptedButtonEvents = 0;
  EXPECT_EQ(ClickStartPoint(f.os, f.gameWindow), ClickBlock::kInputRejected);
}

TEST(GameClicks, AReshuffleWhoseControlIsCoveredClicksNothingAndPressesNoF4) {
  WatcherFixture f;
  f.os.AddWindow({"other", {950, 420, 960, 430}, {}, {}});  // over (303 + 652, 226 + 199)
  EXPECT_EQ(TriggerReshuffle(f.os, f.gameWindow, f.controls), ClickBlock::kCovered);
  EXPECT_TRUE(f.os.input.empty());
  EXPECT_TRUE(f.os.waits.empty());

  // The question covered after the first click: the board under it is not clicked either.
  WatcherFixture g;
  g.os.onButtons = [&](const fake::InputEvent&) {
    g.os.AddWindow({"other", {740, 570, 750, 580}, {}, {}});  // over (303 + 441, 226 + 346)
  };
  EXPECT_EQ(TriggerReshuffle(g.os, g.gameWindow, g.controls), ClickBlock::kCovered);
  EXPECT_EQ(g.Clicks().size(), 1u);
  EXPECT_EQ(g.KeyDowns(), 0);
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
