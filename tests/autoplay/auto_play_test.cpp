#include "autoplay/auto_play.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "player/clearing_run.h"
#include "tests/fake/watcher_fixture.h"

namespace lanxi {
namespace {

using fake::WatcherFixture;

constexpr std::int64_t kMs = 10000;  // one millisecond in the waits' 100-ns steps

// The automatic mode on simulated time: AutoPlayLoop runs on the test's thread, and the
// control window's F4 handler is simulated by the task that the player's own F4 posts to the
// clock, so it runs inside the press's wait as it would on the event-loop thread.
class AutoPlayTest : public ::testing::Test, protected WatcherFixture {
 protected:
  AutoPlayTest() {
    ownF4.SwitchMode(true);
    ownF4.onToggle = [this] {
      ++f4Handled;
      ownF4.Toggle();
    };
  }
  void SwitchOffAtMs(std::int64_t ms) {
    clock.ScheduleAt(ms * 1000, [this] { ownF4.SwitchMode(false); });
  }
  void At(std::int64_t ms, std::function<void()> what) { clock.ScheduleAt(ms * 1000, what); }
  void Run() { AutoPlayLoop(os, game, controls, ownF4); }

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

  AutoPlayLoop(os, game, controls, ownF4, stepAside);

  // The first cycle found the point covered; the second moved the window and clicked.
  ASSERT_EQ(captions.size(), 3u);
  EXPECT_EQ(captions[0].second, "游戏被其他窗口遮住");
  EXPECT_EQ(captions[1].second, "已准备");
  EXPECT_EQ(Clicks(), (std::vector<ScreenPoint>(2, ScreenPoint{303 + 647, 226 + 563})));
  EXPECT_EQ(stepAsides, 3);
}

TEST_F(AutoPlayTest, InBackgroundModeAReadyGameUnderAnotherWindowIsStartedByAPostedClick) {
  // The screen shows another program over the game; the game's print shows its ready screen.
  fake::PaintReadyScreen(os.Window(gameWindow).printed.emplace(800, 600));
  os.AddWindow({"other", {300, 200, 1100, 800}, {}, {}});
  game.SetBackgroundMode(true);
  int stepAsides = 0;
  SwitchOffAtMs(100);
  AutoPlayLoop(os, game, controls, ownF4, [&] { ++stepAsides; });

  EXPECT_EQ(controls.StatusCaption(), "已准备");
  EXPECT_EQ(stepAsides, 0);
  EXPECT_TRUE(Clicks().empty());   // nothing through the system's input
  ASSERT_EQ(os.input.size(), 2u);  // the press and, after its hold, the release
  for (const fake::InputEvent& e : os.input) {
    EXPECT_EQ(e.kind, fake::InputEvent::kPosted);
    EXPECT_EQ(e.window, gameWindow);
    EXPECT_EQ(e.point, (ScreenPoint{303 + 647, 226 + 563}));
  }
}

TEST_F(AutoPlayTest, AGameInProgressStartsARunAndClearsTheCounterWhenTheRunHasStarted) {
  fake::PaintPlayingScreen(Screen());
  game.SetNoPairCount(5);
  std::int32_t counterWhenWatched = -1;
  At(60, [this, &counterWhenWatched] { counterWhenWatched = game.NoPairCount(); });
  At(100, [this] { Screen().Fill(0, 0, 800, 600, fake::kOutOfPlayColour); });  // the game ends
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
    ownF4.ReportNoPair();
    game.AddNoPair();
  });
  At(150, [this] { os.Window(gameWindow).rect = {10, 20, 810, 620}; });
  At(450, [this] { Screen().Fill(0, 0, 800, 600, fake::kOutOfPlayColour); });
  SwitchOffAtMs(450);

  Run();

  EXPECT_EQ(game.NoPairCount(), 1);
  EXPECT_EQ(game.Rect(), (ScreenRect{10, 20, 810, 620}));
  EXPECT_EQ(Clicks().size(), 0u);
  EXPECT_EQ(f4Handled, 1);
}

TEST_F(AutoPlayTest, TwoTicksWithoutAPairBringTheReshuffleAtOnce) {
  fake::PaintPlayingScreen(Screen());  // no tile on the board: stuck
  At(1000, [this] {
    ownF4.ReportNoPair();
    game.AddNoPair();
    game.AddNoPair();
  });
  At(2000, [this] { Screen().Fill(0, 0, 800, 600, fake::kOutOfPlayColour); });
  SwitchOffAtMs(2000);

  Run();

  // The watch pass that sees "1" comes within one watch pause of the write at 1000 ms, and
  // the board it finds stuck is reshuffled without a fixed wait.
  ASSERT_GE(captions.size(), 4u);
  const std::int64_t seen = captions[2].first;
  EXPECT_GE(seen, 1000);
  EXPECT_LE(seen, 1000 + 30);
  EXPECT_EQ(captions[2].second, "等待重组");
  EXPECT_EQ(captions[3].second, "2");
  EXPECT_LE(captions[3].first, seen + 5);
  ASSERT_FALSE(Clicks().empty());
  EXPECT_EQ(Clicks()[0], (ScreenPoint{303 + 652, 226 + 199}));
  EXPECT_EQ(game.counts.reshuffles.load(), 1);  // what a diagnosis reports
}

// When the game handles the run's clicks late, the player's board is empty while the last
// pairs are still on their way: two ticks without a pair, and the game is won during the
// reshuffle's waits. Its clicks and its F4 would land on the won or ready screen.
TEST_F(AutoPlayTest, AReshuffleIsNotAskedForOnceTheGameHasLeftPlay) {
  fake::PaintPlayingScreen(Screen());
  At(100, [this] {
    ownF4.ReportNoPair();
    game.SetNoPairCount(2);
  });
  controls.SetObserver([this](Control c, Change) {
    if (c != Control::窗口) return;
    captions.emplace_back(clock.NowMs(), controls.StatusCaption());
    if (controls.StatusCaption() == "等待重组")
      Screen().Fill(0, 0, 800, 600, fake::kOutOfPlayColour);  // won
  });
  SwitchOffAtMs(600);

  Run();

  EXPECT_TRUE(Clicks().empty());
  EXPECT_EQ(ownF4.presses, 1);  // the run's start only
  EXPECT_EQ(game.counts.reshuffles.load(), 0);
  std::vector<std::string> written;
  for (const auto& [ms, caption] : captions) written.push_back(caption);
  EXPECT_EQ(written, (std::vector<std::string>{"已经开始自动点击", "1", "等待重组", "游戏未进行"}));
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
  At(1200, [this] { Screen().Fill(0, 0, 800, 600, fake::kOutOfPlayColour); });
  SwitchOffAtMs(1200);

  Run();

  EXPECT_EQ(f4Handled, 2);
  EXPECT_NE(periodInSecondGame, 0) << "the second game's F4 stopped the first game's run";
  for (const auto& [ms, caption] : captions) EXPECT_NE(caption, "已结束当前点击") << ms;
  EXPECT_EQ(controls.Period(Control::时钟1), 0);
}

// The tally counts a game once it leaves play, won when the run had clicked its last pair.
TEST_F(AutoPlayTest, TheTallyCountsEachGameThatLeftPlayAndItsWin) {
  fake::PaintPlayingScreen(Screen());
  At(300, [this] {
    controls.Tally().LastPairClicked();
    Screen().Fill(0, 0, 800, 600, fake::kOutOfPlayColour);  // the won screen
  });
  At(600, [this] { fake::PaintPlayingScreen(Screen()); });  // the next game
  At(1000, [this] {
    Screen().Fill(0, 0, 800, 600, fake::kOutOfPlayColour);
  });  // over with tiles left: its time ran out
  SwitchOffAtMs(1000);

  Run();

  const PlayTally t = controls.Tally().Figures();
  EXPECT_EQ(t.games, 2);
  EXPECT_EQ(t.wins, 1);
  EXPECT_EQ(t.shown, TallyShown::kGames);
  // From each game's F4 to the watch pass that saw it leave play: 300 ms and at most 400 ms.
  EXPECT_GE(t.gamesMs, 300 + 1);
  EXPECT_LE(t.gamesMs, 300 + 30 + 400 + 30);
}

TEST_F(AutoPlayTest, TheEndOfAGameWithStopWhenClearedEndsTheMode) {
  fake::PaintPlayingScreen(Screen());
  controls.SetChecked(Control::选择框1, true);
  controls.SetEnabled(Control::编辑框2, false);
  controls.SetEnabled(Control::按钮1, false);
  At(300, [this] { Screen().Fill(0, 0, 800, 600, fake::kOutOfPlayColour); });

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
  ownF4.SetGoing(1000);
  SwitchOffAtMs(300);

  Run();

  EXPECT_EQ(captions.size(), 2u);
  EXPECT_EQ(controls.StatusCaption(), "游戏未进行");
  EXPECT_EQ(controls.Period(Control::时钟1), 0);
}

// The game's picture all black (a locked screen): the run is left going, to wait for the game
// by itself, and the caption says why nothing happens; once the game shows again it is played.
TEST_F(AutoPlayTest, AGameThatShowsNothingIsWaitedForWithTheRunLeftGoing) {
  Screen().Fill(0, 0, Screen().width, Screen().height, 0);
  ownF4.SetGoing(1000);
  At(450, [this] { fake::PaintPlayingScreen(Screen()); });
  At(900, [this] { Screen().Fill(0, 0, 800, 600, fake::kOutOfPlayColour); });  // won
  SwitchOffAtMs(1000);

  Run();

  ASSERT_GE(captions.size(), 2u);
  EXPECT_EQ(captions[0].second, kCaptionGameOutOfView);
  EXPECT_EQ(captions[1].second, kCaptionGameOutOfView);
  EXPECT_EQ(f4Handled, 1);  // the game in play again: its run as ever
  EXPECT_TRUE(Clicks().empty());
}

// A ready screen that stays however often its start point is clicked: the game takes no input.
// The mode ends and says why.
TEST_F(AutoPlayTest, AReadyScreenThatStaysEndsTheModeWithItsReason) {
  fake::PaintReadyScreen(Screen());
  SwitchOffAtMs(60000);

  Run();

  EXPECT_EQ(controls.StatusCaption(), kCaptionGameTakesNoInput);
  EXPECT_EQ(controls.Text(Control::按钮4), "开始");
  EXPECT_EQ(Clicks().size(), 10u);
  EXPECT_LT(clock.NowMs(), 5000);
}

// A game of a higher integrity level would drop every click: none is made, and the mode ends.
TEST_F(AutoPlayTest, AGameRunAsAdministratorIsNeverClicked) {
  fake::PaintReadyScreen(Screen());
  os.Window(gameWindow).integrity = PeerIntegrity::kHigher;
  SwitchOffAtMs(60000);

  Run();

  EXPECT_EQ(controls.StatusCaption(), kCaptionGameElevated);
  EXPECT_EQ(controls.Text(Control::按钮4), "开始");
  EXPECT_TRUE(Clicks().empty());
}

TEST_F(AutoPlayTest, ARunStoppedByF4JustAfterNotInProgressEndsTheWorker) {
  // The F4 handler stops the run on the event-loop thread right after the worker's caption.
  ownF4.SetGoing(1);
  controls.SetObserver([this](Control c, Change) {
    if (c == Control::窗口 && controls.StatusCaption() == "游戏未进行") ownF4.Stop(RunStop::kF4);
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
    ownF4.ReportNoPair();
    game.SetNoPairCount(3);
  });
  At(1200, [this] { os.RequestShutdown(); });

  Run();

  // In the wait for a confirmation the game never shows.
  EXPECT_EQ(controls.StatusCaption(), "2");
  EXPECT_EQ(Clicks().size(), 1u);
  EXPECT_LT(clock.NowMs(), 1300);
}

// While the user has the mouse the mode waits: no start click, no F4, no caption of its own,
// whatever screen the game shows; it goes on by itself once the user hands the mouse back.
TEST_F(AutoPlayTest, WhileTheUserHasTheMouseTheModeTouchesNothing) {
  for (auto paint : {&fake::PaintReadyScreen, &fake::PaintPlayingScreen}) {
    SCOPED_TRACE(paint == &fake::PaintReadyScreen ? "ready" : "playing");
    os.input.clear();
    captions.clear();
    ownF4.presses = 0;
    paint(Screen());
    ownF4.tookOver = true;
    const std::int64_t start = clock.NowMs();
    std::size_t actsWhileTaken = 99;
    At(start + 1000, [&] {
      actsWhileTaken = os.input.size() + captions.size() + ownF4.presses;
      ownF4.tookOver = false;
    });
    At(start + 1300, [this] {
      Screen().Fill(0, 0, 800, 600, fake::kOutOfPlayColour);
      ownF4.SwitchMode(false);
    });
    ownF4.SwitchMode(true);

    Run();

    EXPECT_EQ(actsWhileTaken, 0u);
    EXPECT_TRUE(!os.input.empty() || ownF4.presses > 0) << "the mode did not go on afterwards";
  }
}

// The user takes the mouse during the waits of a reshuffle: what is left of it is left out.
TEST_F(AutoPlayTest, AUserWhoTakesTheMouseDuringAReshuffleGetsNoMoreOfIt) {
  // In the waits for a confirmation (that this game never shows) after the first and after
  // the second click on the reshuffle control.
  const std::pair<std::int64_t, std::size_t> cases[] = {{300, 1}, {2500, 2}};
  for (const auto& [takenAt, clicks] : cases) {
    SCOPED_TRACE(takenAt);
    os.input.clear();
    ownF4.presses = 0;
    ownF4.tookOver = false;
    ownF4.Stop(RunStop::kLeftPlay);
    fake::PaintPlayingScreen(Screen());
    const std::int64_t start = clock.NowMs();
    At(start + 100, [this] {
      ownF4.ReportNoPair();
      game.SetNoPairCount(2);
    });
    At(start + takenAt, [this] { ownF4.tookOver = true; });
    At(start + 6000, [this] {
      Screen().Fill(0, 0, 800, 600, fake::kOutOfPlayColour);
      ownF4.SwitchMode(false);
    });
    ownF4.SwitchMode(true);

    Run();

    EXPECT_EQ(Clicks().size(), clicks);  // the reshuffle control only, before the user came
    EXPECT_EQ(ownF4.presses, 1);         // the run's start only
  }
}

TEST(AutoPlaySwitch, TheWorkerEndsWithinACycleOnceSwitchedOff) {
  fake::FakeClock clock;
  fake::FakeOs os(clock);  // the game is not running: the worker only looks and waits
  fake::FakeOwnF4 ownF4(clock);
  GameWindowState game;
  ControlModel controls;
  controls.SetEnabled(Control::编辑框2, false);
  controls.SetEnabled(Control::按钮3, false);
  AutoPlaySwitch mode(os, game, controls, ownF4);

  mode.ToggleAutoPlay();
  EXPECT_EQ(controls.Text(Control::按钮4), "停止");
  mode.ToggleAutoPlay();
  EXPECT_EQ(controls.Text(Control::按钮4), "开始");
  EXPECT_TRUE(controls.Enabled(Control::按钮3));
  for (int i = 0; i < 5000 && mode.WorkerRunning(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(mode.WorkerRunning());
  EXPECT_TRUE(controls.Enabled(Control::编辑框2));
  // The worker held the fine clock for its life, and gave it back when it ended.
  mode.StopAndJoin();
  ASSERT_EQ(os.clockAsks.size(), 2u);
  EXPECT_TRUE(os.clockAsks[0].fine);
  EXPECT_FALSE(os.clockAsks[1].fine);
  EXPECT_EQ(os.FineClockHolds(), 0);
}

TEST(AutoPlaySwitch, ShutDownStopsARunningWorker) {
  fake::FakeClock clock;
  fake::FakeOs os(clock);
  fake::FakeOwnF4 ownF4(clock);
  GameWindowState game;
  ControlModel controls;
  AutoPlaySwitch mode(os, game, controls, ownF4);
  mode.ToggleAutoPlay();
  int served = 0;
  mode.StopAndJoin([&] { ++served; });
  EXPECT_FALSE(mode.WorkerRunning());
  EXPECT_TRUE(os.ShutdownRequested());
}

}  // namespace
}  // namespace lanxi
