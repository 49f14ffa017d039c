// The automatic mode's reshuffle against a fake game that answers its clicks: the worker runs
// AutoPlayLoop on simulated time, the game's confirmation and its reshuffled board come when
// the case says, and the control window's F4 is simulated as in the automatic mode's tests.
#include "autoplay/reshuffle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoplay/auto_play.h"
#include "record/flight_line.h"
#include "tests/board/board_picture.h"
#include "tests/fake/watcher_fixture.h"

namespace lanxi {
namespace {

using fake::WatcherFixture;

constexpr ScreenPoint kControl{303 + 652, 226 + 199};
constexpr ScreenPoint kConfirm{303 + 441, 226 + 346};
// The confirmation's dialog, in the window's picture (outer coordinates).
constexpr int kDialogX = 3 + 240, kDialogY = 26 + 240, kDialogW = 320, kDialogH = 140;

// How the fake game answers the reshuffle.
struct GameAnswers {
  int confirmMs = 0;       // from the click on the control to the confirmation; -1: never
  int confirmOnClick = 1;  // which click on the control brings it (a lost click before)
  int animateMs = 0;       // the reshuffled tiles move about this long before they stand
  bool reshuffleHasPair = true;
  bool confirmClickLost = false;  // the confirming click never reaches the game
};

// The fake game and the player's worker beside it.
struct ReshuffleGame : WatcherFixture {
  ReshuffleGame() {
    ownF4.SwitchMode(true);
    ownF4.onToggle = [this] {
      if (!ownF4.run.State().Ticks()) runStartsMs.push_back(clock.NowMs());
      ownF4.Toggle();
    };
    os.onButtons = [this](const fake::InputEvent& e) {
      if (e.flags.empty() || e.flags[0] != mouse_flag::kLeftDown) return;
      if (e.point == kControl) OnControl();
      if (e.point == kConfirm) OnConfirm();
    };
  }

  // A board of four tiles, no two alike: no pair.
  void PaintStuckBoard() {
    fake::PaintPlayingScreen(Screen());
    for (int i = 0; i < 4; ++i) board_picture::DrawTile(Screen(), {1 + 2 * i, 3}, 11 + i);
  }
  // The reshuffled board, or one frame of its tiles on their way there.
  void PaintReshuffled(int frame = -1) {
    // The board only (the dialog's place included): the probes' stamps lie beside it.
    Screen().Fill(0, kBoardRegion.y - 10, kBoardRegion.x + kBoardRegion.width + 10,
                  kBoardRegion.height + 20, 0x00403020);
    if (frame >= 0) {
      for (int i = 0; i < 4; ++i)
        board_picture::DrawTile(Screen(), {1 + (frame + 3 * i) % 19, 1 + (frame + i) % 11}, 11 + i);
      return;
    }
    const int second = answers.reshuffleHasPair ? 11 : 13;
    board_picture::DrawTile(Screen(), {1, 3}, 11);
    board_picture::DrawTile(Screen(), {2, 3}, second);
    board_picture::DrawTile(Screen(), {5, 3}, 12);
    board_picture::DrawTile(Screen(), {7, 3}, 14);
  }

  void OnControl() {
    controlClicksMs.push_back(clock.NowMs());
    if (answers.confirmMs < 0 || int(controlClicksMs.size()) != answers.confirmOnClick) return;
    clock.ScheduleAt(clock.NowMicros() + answers.confirmMs * 1000, [this] {
      Screen().Fill(kDialogX, kDialogY, kDialogW, kDialogH, 0x00C8D4E0);
      Screen().Fill(kDialogX + 155, kDialogY + 90, 80, 32, 0x00585898);
      confirmShownMs = clock.NowMs();
    });
  }
  void OnConfirm() {
    if (confirmShownMs < 0) {
      ++confirmClicksUnseen;
      return;
    }
    if (answers.confirmClickLost) {
      confirmClickedMs = clock.NowMs();
      return;
    }
    confirmClickedMs = clock.NowMs();
    const std::int64_t at = clock.NowMicros();
    for (int t = 0; t < answers.animateMs; t += 20)
      clock.ScheduleAt(at + t * 1000, [this, t] { PaintReshuffled(t / 20); });
    clock.ScheduleAt(at + answers.animateMs * 1000, [this] {
      PaintReshuffled();
      boardStandsMs = clock.NowMs();
    });
  }

  // Caption "1" with the counter at 2 at 100 ms; the game ends (and the mode with it) at
  // endMs. The board is the stuck one unless the test has painted its own.
  void Play(std::int64_t endMs = 8000, bool paintStuck = true) {
    if (paintStuck) PaintStuckBoard();
    clock.ScheduleAt(100 * 1000, [this] {
      ownF4.ReportNoPair();
      game.SetNoPairCount(2);
    });
    clock.ScheduleAt(endMs * 1000, [this] {
      Screen().Fill(0, 0, 800, 600, fake::kOutOfPlayColour);
      ownF4.SwitchMode(false);
    });
    AutoPlayLoop(os, game, controls, ownF4);
  }

  std::vector<std::string> CaptionsFrom(std::int64_t ms) const {
    std::vector<std::string> texts;
    for (const auto& [at, text] : captions)
      if (at >= ms && text != "游戏未进行") texts.push_back(text);
    return texts;
  }

  GameAnswers answers;
  std::vector<std::int64_t> controlClicksMs;
  std::vector<std::int64_t> runStartsMs;
  std::int64_t confirmShownMs = -1;
  std::int64_t confirmClickedMs = -1;
  std::int64_t boardStandsMs = -1;
  int confirmClicksUnseen = 0;
};

class ReshuffleTest : public ::testing::Test, protected ReshuffleGame {};

// Each answer of the game, as soon as it comes, brings the next step: the confirmation's click
// once it shows, the next run once the new board stands.
TEST_F(ReshuffleTest, EachStepWaitsForTheGamesAnswerAndNoLonger) {
  struct Case {
    const char* name;
    GameAnswers answers;
  };
  const Case cases[] = {
      {"instant confirmation", {0, 1, 0}}, {"late confirmation", {700, 1, 0}},
      {"animated reshuffle", {0, 1, 500}}, {"late and animated", {300, 1, 500}},
      {"the first click lost", {0, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReshuffleGame t;  // a fresh game and player for each case
    t.answers = c.answers;
    t.Play();

    ASSERT_EQ(t.controlClicksMs.size(), std::size_t(c.answers.confirmOnClick));
    ASSERT_GE(t.confirmShownMs, 0);
    EXPECT_EQ(t.confirmClicksUnseen, 0);
    // The confirmation is clicked once it shows, within a few looks.
    EXPECT_GE(t.confirmClickedMs, t.confirmShownMs);
    EXPECT_LE(t.confirmClickedMs, t.confirmShownMs + 60);
    // The next run starts once the board stands: two looks after, not while the tiles move.
    ASSERT_EQ(t.runStartsMs.size(), 2u);  // the game's first run, and the one after
    EXPECT_GE(t.runStartsMs[1], t.boardStandsMs + kBoardLookMs);
    EXPECT_LE(t.runStartsMs[1], t.boardStandsMs + 3 * kBoardLookMs + 50);
    // No wait of the fixed sequence is left before the first click.
    EXPECT_LE(t.controlClicksMs[0], 100 + 30 + 50);
    EXPECT_EQ(t.CaptionsFrom(100),
              (std::vector<std::string>{"1", "等待重组", "2", "3", "已经开始自动点击"}));
    EXPECT_EQ(t.game.counts.reshuffles.load(), 1);
    EXPECT_EQ(t.controls.Tally().Figures().reshuffles, 1);  // the game confirmed it once
    EXPECT_EQ(t.game.NoPairCount(), 0);
    EXPECT_EQ(t.KeyDowns(), 0);
    // The flight recorder has each step, in order, the confirmation's click at its time.
    std::vector<std::string> steps;
    for (const FlightEvent& e : t.game.recorder.Span().events) {
      const std::string line = FlightLine(e);
      if (line.starts_with("reshuffle") || line.starts_with("read\treshuffle check")) {
        steps.push_back(line.substr(0, line.find("\t", line.find('\t') + 1)));
        if (line == "reshuffle\tconfirmation clicked") {
          EXPECT_GE(e.atUs / 1000, t.confirmClickedMs);
          EXPECT_LE(e.atUs / 1000, t.confirmClickedMs + 60);
        }
      }
    }
    std::vector<std::string> want = {"reshuffle\tpause: run stopped for it",
                                     "read\treshuffle check", "reshuffle\tstuck"};
    for (int i = 0; i < c.answers.confirmOnClick; ++i) want.push_back("reshuffle\tcontrol clicked");
    for (const char* step : {"confirmation shown", "confirmation clicked", "board still: F4"})
      want.push_back(std::string("reshuffle\t") + step);
    EXPECT_EQ(steps, want);
  }
}

TEST_F(ReshuffleTest, AConfirmationThatNeverComesStopsTheReshuffleAfterASecondClick) {
  answers.confirmMs = -1;
  controls.SetEnabled(Control::编辑框2, false);
  Play();

  EXPECT_EQ(Clicks(), (std::vector<ScreenPoint>{kControl, kControl}));
  EXPECT_GE(controlClicksMs[1] - controlClicksMs[0], kConfirmationWaitMs);
  EXPECT_EQ(ownF4.presses, 1);  // the game's first run only
  EXPECT_EQ(controls.Period(Control::时钟1), 0);
  EXPECT_TRUE(controls.Enabled(Control::编辑框2));
  EXPECT_EQ(CaptionsFrom(100),
            (std::vector<std::string>{"1", "等待重组", "2", std::string(kCaptionNoConfirmation)}));
  EXPECT_EQ(controls.Tally().Figures().reshuffles, 0);  // asked for, never made
}

// The ticks said "1" twice, but the board as it stands has a pair, or shows nothing of the game
// (a locked screen come meanwhile), which proves no board stuck: nothing is clicked, and the
// run reads the board again and goes on (or waits for the game to show).
TEST_F(ReshuffleTest, ABoardThatHasAPairAfterAllIsNotReshuffled) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "a pair left" : "a board that shows nothing");
    ReshuffleGame t;
    fake::PaintPlayingScreen(t.Screen());
    t.PaintReshuffled();  // tiles 11 side by side
    if (!shown) {
      t.Screen().Fill(kBoardRegion.x, kBoardRegion.y, kBoardRegion.width, kBoardRegion.height, 0);
    }
    t.Play(1000, false);

    EXPECT_TRUE(t.Clicks().empty());
    EXPECT_EQ(t.game.counts.reshuffles.load(), 0);
    ASSERT_EQ(t.runStartsMs.size(), 2u);
    EXPECT_EQ(t.CaptionsFrom(100), (std::vector<std::string>{"1", "等待重组", "已经开始自动点击"}));
  }
}

// No board stands within the wait: with the question gone, the run starts on what the game
// shows (its own reads find whether it is stuck again); with the question still standing (the
// confirming click lost), nothing more is clicked and the caption says so.
TEST_F(ReshuffleTest, ABoardThatDoesNotStandInTimeStartsTheRunUnlessTheQuestionStillStands) {
  {
    SCOPED_TRACE("tiles still moving");
    ReshuffleGame t;
    t.answers.animateMs = 2500;
    t.Play(4000);
    EXPECT_EQ(t.Clicks(), (std::vector<ScreenPoint>{kControl, kConfirm}));
    ASSERT_EQ(t.runStartsMs.size(), 2u);
    EXPECT_GE(t.runStartsMs[1] - t.confirmClickedMs, kBoardWaitMs);
  }
  {
    SCOPED_TRACE("question still standing");
    ReshuffleGame t;
    t.answers.confirmClickLost = true;
    t.Play(4000);
    EXPECT_EQ(t.Clicks(), (std::vector<ScreenPoint>{kControl, kConfirm}));
    EXPECT_EQ(t.runStartsMs.size(), 1u);
    EXPECT_EQ(t.CaptionsFrom(100),
              (std::vector<std::string>{"1", "等待重组", "2", "3",
                                        std::string(kCaptionConfirmationStands)}));
  }
}

TEST_F(ReshuffleTest, AControlUnderAnotherWindowIsNotClickedAndTheCaptionSaysWhy) {
  os.AddWindow({"other", {950, 420, 960, 430}, {}, {}});  // over the reshuffle control
  Play(1000);

  EXPECT_TRUE(Clicks().empty());
  EXPECT_EQ(ownF4.presses, 1);
  EXPECT_EQ(CaptionsFrom(100),
            (std::vector<std::string>{"1", "等待重组", "2", "游戏被其他窗口遮住"}));
}

}  // namespace
}  // namespace lanxi
