#include "player/auto_play.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/fake/watcher_fixture.h"

namespace lanxi {
namespace {

using fake::WatcherFixture;

constexpr std::int64_t kMs = 10000;  // one millisecond in the waits' 100-ns steps

// The automatic mode on simulated time: AutoPlayLoop runs on the test's thread, and the
// control window's F4 handler is simulated by a task that the key-down posts to the clock,
// so it runs inside PressKey's wait as it would on the event-loop thread.
class AutoPlayTest : public ::testing::Test, protected WatcherFixture {
 protected:
  AutoPlayTest() {
    controls.SetText(Control::按钮4, "停止");
    os.onKeyDown = [this](std::uint16_t vk) {
      if (vk != 115 || !hotkeyWorks) return;
      clock.ScheduleAt(clock.NowMicros(), [this] {
        ++f4Handled;
        if (controls.Period(Control::时钟1) == 0) {
          controls.SetPeriod(Control::时钟1, 1);
          controls.SetStatusCaption("已经开始自动点击");
        } else {
          controls.SetPeriod(Control::时钟1, 0);
          controls.SetStatusCaption("已结束当前点击");
        }
      });
    };
  }
  void SwitchOffAtMs(std::int64_t ms) {
    clock.ScheduleAt(ms * 1000, [this] { controls.SetText(Control::按钮4, "开始"); });
  }
  void At(std::int64_t ms, std::function<void()> what) { clock.ScheduleAt(ms * 1000, what); }
  void Run() { AutoPlayLoop(os, game, controls); }

  bool hotkeyWorks = true;
  int f4Handled = 0;
};

TEST_F(AutoPlayTest, GameNotRunningIsReportedEveryCycleUntilTheModeIsSwitchedOff) {
  os.processes->clear();
  controls.SetEnabled(Control::编辑框2, false);
  controls.SetEnabled(Control::按钮1, false);
  SwitchOffAtMs(500);

  Run();

  EXPECT_EQ(captions.size(), 3u);  // cycles at 0, 200 and 400 ms
  for (const auto& [ms, caption] : captions) EXPECT_EQ(caption, "未启动游戏");
  EXPECT_EQ(os.waits, (std::vector<std::int64_t>{200 * kMs, 200 * kMs, 200 * kMs}));
  EXPECT_TRUE(controls.Enabled(Control::编辑框2));
  EXPECT_TRUE(controls.Enabled(Control::按钮1));
  EXPECT_TRUE(os.input.empty());
}

TEST_F(AutoPlayTest, ReadyScreenIsClickedOncePerCycle) {
  fake::PaintReadyScreen(Screen());
  controls.SetEnabled(Control::按钮3, false);
  SwitchOffAtMs(600);  // cycles at 0, 250 and 500 ms (50 ms hold + 200 ms pause)

  Run();

  EXPECT_EQ(Clicks(), (std::vector<ScreenPoint>(3, ScreenPoint{303 + 647, 226 + 563})));
  EXPECT_EQ(controls.StatusCaption(), "已准备");
  EXPECT_TRUE(controls.Enabled(Control::按钮3));
}

TEST_F(AutoPlayTest, AStartPointUnderAnotherWindowIsLeftAloneUntilItShowsTheGame) {
  fake::PaintReadyScreen(Screen());
  // The player's own window lies over the start point until the step-aside moves it.
  fake::FakeWindow own;
  own.rect = {900, 700, 1200, 900};
  const WindowHandle control = os.AddWindow(own);
  int stepAsides = 0;
  auto stepAside = [&] {
    if (++stepAsides == 2) os.Window(control).rect = {1100, 0, 1400, 200};
  };
  SwitchOffAtMs(500);

  AutoPlayLoop(os, game, controls, stepAside);

  // The first cycle found the point covered; the second moved the window and clicked.
  ASSERT_EQ(captions.size(), 3u);
  EXPECT_EQ(captions[0].second, "游戏被其他窗口遮住");
  EXPECT_EQ(captions[1].second, "已准备");
  EXPECT_EQ(Clicks(), (std::vector<ScreenPoint>(2, ScreenPoint{303 + 647, 226 + 563})));
  EXPECT_EQ(stepAsides, 3);
}

TEST_F(AutoPlayTest, AGameInProgressStartsARunAndClearsTheCounterWhenTheRunHasStarted) {
  fake::PaintPlayingScreen(Screen());
  game.SetNoPairCount(5);
  std::int32_t counterWhenWatched = -1;
  At(60, [this, &counterWhenWatched] { counterWhenWatched = game.NoPairCount(); });
  At(100, [this] { Screen().Fill(0, 0, 800, 600, 0); });  // the game ends
  SwitchOffAtMs(350);

  Run();

  EXPECT_EQ(f4Handled, 1);
  EXPECT_EQ(counterWhenWatched, 0);
  EXPECT_EQ(controls.StatusCaption(), "游戏未进行");  // the cycle after the game
  EXPECT_EQ(controls.Period(Control::时钟1), 0);
}

TEST_F(AutoPlayTest, ACounterOfOneIsLeftAloneAndTheRectangleIsRefreshed) {
  fake::PaintPlayingScreen(Screen());
  At(100, [this] {
    controls.SetStatusCaption("1");
    game.AddNoPair();
  });
  At(150, [this] { os.Window(gameWindow).rect = {10, 20, 810, 620}; });
  At(450, [this] { Screen().Fill(0, 0, 800, 600, 0); });
  SwitchOffAtMs(450);

  Run();

  EXPECT_EQ(game.NoPairCount(), 1);
  EXPECT_EQ(game.Rect(), (ScreenRect{10, 20, 810, 620}));
  EXPECT_EQ(Clicks().size(), 0u);
  EXPECT_EQ(f4Handled, 1);
}

TEST_F(AutoPlayTest, TwoTicksWithoutAPairBringTheReshuffleOnItsTimeline) {
  fake::PaintPlayingScreen(Screen());
  At(1000, [this] {
    controls.SetStatusCaption("1");
    game.AddNoPair();
    game.AddNoPair();
  });
  At(6000, [this] { Screen().Fill(0, 0, 800, 600, 0); });
  SwitchOffAtMs(6000);

  Run();

  // The watch pass that sees "1" comes within one watch pause of the write at 1000 ms.
  ASSERT_GE(captions.size(), 3u);
  const std::int64_t seen = captions[2].first;
  EXPECT_GE(seen, 1000);
  EXPECT_LE(seen, 1000 + 30);
  std::vector<std::pair<std::int64_t, std::string>> expected = {
      {0, "已经开始自动点击"}, {1000, "1"},        {seen, "等待重组"},
      {seen + 500, "2"},       {seen + 3550, "3"}, {seen + 3600, "已结束当前点击"}};
  ASSERT_GE(captions.size(), expected.size());
  EXPECT_EQ(std::vector(captions.begin(), captions.begin() + expected.size()), expected);
  EXPECT_EQ(Clicks(), (std::vector<ScreenPoint>{{303 + 652, 226 + 199}, {303 + 441, 226 + 346}}));
  EXPECT_EQ(KeyDowns(), 2);
  EXPECT_EQ(game.NoPairCount(), 0);
}

// When the game handles the run's clicks late, the player's board is empty while the last
// pairs are still on their way: two ticks without a pair, and the game is won during the
// reshuffle's waits. Its clicks and its F4 would land on the won or ready screen.
TEST_F(AutoPlayTest, AReshuffleIsNotAskedForOnceTheGameHasLeftPlay) {
  fake::PaintPlayingScreen(Screen());
  At(100, [this] {
    controls.SetStatusCaption("1");
    game.SetNoPairCount(2);
  });
  At(1000, [this] { Screen().Fill(0, 0, 800, 600, 0); });  // won
  SwitchOffAtMs(2600);

  Run();

  EXPECT_TRUE(Clicks().empty());
  EXPECT_EQ(KeyDowns(), 1);  // the run's start only
  std::vector<std::string> written;
  for (const auto& [ms, caption] : captions) written.push_back(caption);
  EXPECT_EQ(written, (std::vector<std::string>{"已经开始自动点击", "1", "等待重组", "2"}));
}

// Play can go from one game straight to the next ready screen without the worker seeing the
// won screen in between (it was in a wait). The run of the old game must not be left going:
// the new game's F4 would stop it instead of starting a run on the new board.
TEST_F(AutoPlayTest, EachGameStartsItsOwnRun) {
  fake::PaintPlayingScreen(Screen());
  At(300, [this] { fake::PaintReadyScreen(Screen()); });
  At(600, [this] { fake::PaintPlayingScreen(Screen()); });  // the start click dealt a board
  std::int32_t periodInSecondGame = -1;
  At(1000, [&] { periodInSecondGame = controls.Period(Control::时钟1); });
  At(1200, [this] { Screen().Fill(0, 0, 800, 600, 0); });
  SwitchOffAtMs(1200);

  Run();

  EXPECT_EQ(f4Handled, 2);
  EXPECT_NE(periodInSecondGame, 0) << "the second game's F4 stopped the first game's run";
  for (const auto& [ms, caption] : captions) EXPECT_NE(caption, "已结束当前点击") << ms;
  EXPECT_EQ(controls.Period(Control::时钟1), 0);
}

TEST_F(AutoPlayTest, TheEndOfAGameWithStopWhenClearedEndsTheMode) {
  fake::PaintPlayingScreen(Screen());
  controls.SetChecked(Control::选择框1, true);
  controls.SetEnabled(Control::编辑框2, false);
  controls.SetEnabled(Control::按钮1, false);
  At(300, [this] { Screen().Fill(0, 0, 800, 600, 0); });

  Run();

  EXPECT_EQ(controls.Period(Control::时钟1), 0);
  EXPECT_EQ(controls.StatusCaption(), "");
  EXPECT_EQ(controls.Text(Control::按钮4), "开始");
  // The stopped run frees the pace controls as an F4 stop would; the mode's end adds nothing.
  EXPECT_TRUE(controls.Enabled(Control::编辑框2));
  EXPECT_FALSE(controls.Enabled(Control::按钮1));
  EXPECT_LT(clock.NowMs(), 400);
}

TEST_F(AutoPlayTest, NeitherScreenStopsTheClearingTimerEveryCycle) {
  controls.SetPeriod(Control::时钟1, 1000);
  SwitchOffAtMs(300);

  Run();

  EXPECT_EQ(captions.size(), 2u);
  EXPECT_EQ(controls.StatusCaption(), "游戏未进行");
  EXPECT_EQ(controls.Period(Control::时钟1), 0);
}

TEST_F(AutoPlayTest, ARunStoppedByF4JustAfterNotInProgressEndsTheWorker) {
  // The F4 handler writes its caption on the event-loop thread right after the worker's own.
  controls.SetObserver([this](Control c, Change) {
    if (c == Control::窗口 && controls.StatusCaption() == "游戏未进行")
      controls.SetStatusCaption("已结束当前点击");
  });
  controls.SetEnabled(Control::编辑框2, false);
  controls.SetEnabled(Control::按钮1, false);

  Run();

  EXPECT_EQ(controls.StatusCaption(), "等待重试链接");
  EXPECT_EQ(game.NoPairCount(), 1);
  EXPECT_EQ(clock.NowMs(), 0);                      // no end-of-cycle pause
  EXPECT_TRUE(controls.Enabled(Control::编辑框2));  // freed with the stopped run
  EXPECT_FALSE(controls.Enabled(Control::按钮1));   // the end-of-cycle steps did not run
}

TEST_F(AutoPlayTest, AShutDownDuringAReshuffleWaitEndsTheWorkerAtOnce) {
  fake::PaintPlayingScreen(Screen());
  At(100, [this] {
    controls.SetStatusCaption("1");
    game.SetNoPairCount(3);
  });
  At(1200, [this] { os.RequestShutdown(); });

  Run();

  EXPECT_EQ(controls.StatusCaption(), "2");
  EXPECT_TRUE(Clicks().empty());
  EXPECT_LT(clock.NowMs(), 2700);
}

TEST(AutoPlaySwitch, TheWorkerEndsWithinACycleOnceSwitchedOff) {
  fake::FakeClock clock;
  fake::FakeOs os(clock);  // the game is not running: the worker only looks and waits
  GameWindowState game;
  ControlModel controls;
  controls.SetEnabled(Control::编辑框2, false);
  controls.SetEnabled(Control::按钮3, false);
  AutoPlaySwitch mode(os, game, controls);

  mode.ToggleAutoPlay();
  EXPECT_EQ(controls.Text(Control::按钮4), "停止");
  mode.ToggleAutoPlay();
  EXPECT_EQ(controls.Text(Control::按钮4), "开始");
  EXPECT_TRUE(controls.Enabled(Control::按钮3));
  for (int i = 0; i < 5000 && mode.WorkerRunning(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(mode.WorkerRunning());
  EXPECT_TRUE(controls.Enabled(Control::编辑框2));
}

TEST(AutoPlaySwitch, ShutDownStopsARunningWorker) {
  fake::FakeClock clock;
  fake::FakeOs os(clock);
  GameWindowState game;
  ControlModel controls;
  AutoPlaySwitch mode(os, game, controls);
  mode.ToggleAutoPlay();
  int served = 0;
  mode.StopAndJoin([&] { ++served; });
  EXPECT_FALSE(mode.WorkerRunning());
  EXPECT_TRUE(os.ShutdownRequested());
}

}  // namespace
}  // namespace lanxi
