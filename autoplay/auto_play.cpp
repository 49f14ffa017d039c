#include "autoplay/auto_play.h"

#include <chrono>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "autoplay/game_clicks.h"
#include "autoplay/reshuffle.h"
#include "game/game_detection.h"
#include "game/screen_probes.h"
#include "input/input_primitives.h"
#include "os/fine_clock.h"
#include "player/clearing_run.h"
#include "player/click_block_captions.h"

namespace lanxi {

namespace {

// Switches the automatic mode on or off, and 按钮4 shows what a click on it then does.
void ShowAutoMode(ControlModel& controls, RunSignal& run, bool on) {
  run.SetAutoModeOn(on);
  controls.SetText(Control::按钮4, on ? "停止" : "开始");
}

// The pause between two looks at a game in progress.
constexpr int kWatchPauseMs = 30;
// Clicks on the ready screen's start point in a row after which a ready screen that stays is a
// game that takes no input (one cycle each, some 200 ms apart).
constexpr int kStartClicksUnanswered = 10;

// One worker's view of the game and the controls.
class AutoPlayer {
 public:
  AutoPlayer(Os& os, GameWindowState& game, ControlModel& controls, OwnF4& ownF4,
             std::function<void()> stepAside)
      : os_(os),
        game_(game),
        controls_(controls),
        ownF4_(ownF4),
        probes_(os),
        stepAside_(std::move(stepAside)) {}

  void Run() {
    do {
      if (!Cycle()) return;  // the worker ends without the end-of-cycle steps
      if (!Wait(200)) return;
    } while (ownF4_.Run().AutoModeOn());
    controls_.SetEnabled(Control::编辑框2, true);
    controls_.SetEnabled(Control::按钮1, true);
  }

 private:
  // One cycle up to the end-of-cycle pause; false when the worker is to end at once.
  bool Cycle() {
    // The user has the mouse: no start click, no F4, no caption of ours over theirs.
    if (ownF4_.UserTookOver()) return true;
    if (DetectGame(os_, game_) == 0) {
      controls_.SetStatusCaption("未启动游戏");
      return true;
    }
    if (game_.Window() != 0 && os_.WindowIntegrity(game_.Window()) == PeerIntegrity::kHigher) {
      return EndMode(kCaptionGameElevated);  // Windows would drop every click without a word
    }
    const bool background = game_.BackgroundMode();
    if (const WindowHandle window = game_.Window(); probes_.ReadyScreen(window, background)) {
      if (++startClicks_ > kStartClicksUnanswered) return EndMode(kCaptionGameTakesNoInput);
      // Posted clicks reach the game under any window: nothing needs to step aside.
      if (stepAside_ && !background) stepAside_();
      // A start point that does not show the game is left alone; the next cycle looks again.
      const ClickBlock block = ClickStartPoint(os_, window, RouteFor(game_));
      Note(block == ClickBlock::kNone ? "start clicked" : "start kept", ClickBlockName(block));
      if (block != ClickBlock::kNone) {
        controls_.SetStatusCaption(std::string(ClickBlockCaption(block)));
        return true;
      }
      controls_.SetEnabled(Control::按钮3, true);
      controls_.SetStatusCaption("已准备");
      return true;
    }
    startClicks_ = 0;
    if (probes_.InProgressScreen(game_.Window(), background)) return PlayGame();
    if (probes_.ShowsNothing(game_.Window())) {
      // A locked screen or a secure prompt: the run waits for the game's picture by itself.
      controls_.SetStatusCaption(std::string(kCaptionGameOutOfView));
      return true;
    }
    RunSignal& run = ownF4_.Run();
    const std::uint64_t stops = run.Stops();
    controls_.SetStatusCaption("游戏未进行");
    Note("not in play");
    StopRun(os_, ownF4_, RunStop::kNotInPlay);
    // A stop by F4 that landed after our own caption: the run was cut off mid-game.
    if (run.Stops() > stops && run.LastStop() == RunStop::kF4) {
      game_.SetNoPairCount(1);
      controls_.SetStatusCaption("等待重试链接");
      return false;
    }
    return true;
  }

  // A game in progress: start a run and watch it until the game leaves that state.
  bool PlayGame() {
    Note("in play: F4");
    controls_.Tally().GameStarted(os_.NowMicros() / 1000);
    PressOwnF4(os_, ownF4_);
    if (os_.ShutdownRequested()) return false;
    RunSignal& run = ownF4_.Run();
    if (const RunState started = run.State(); started.Going() && !started.noPairLeft)
      game_.SetNoPairCount(0);
    bool handsOff = false;
    do {
      if (ownF4_.UserTookOver()) {
        handsOff = true;
      } else if (std::exchange(handsOff, false) && !run.State().Ticks()) {
        // The mouse is back through the mode switched off and on: the run the user stopped
        // starts again. (After the user's own F4 it goes already.)
        PressOwnF4(os_, ownF4_);
        if (os_.ShutdownRequested()) return false;
      }
      if (run.State().noPairLeft && !ownF4_.UserTookOver()) {
        if (game_.NoPairCount() > 1) Note("no pair: reshuffle");
        if (game_.NoPairCount() > 1 && !Reshuffle()) return false;
        game_.RefreshRect(os_);
        if (!Wait(200)) return false;
      }
      // Probing back to back kept a core busy for the whole game; this still sees a change
      // of screen within kWatchPauseMs plus one probe.
      if (!Wait(kWatchPauseMs)) return false;
    } while (probes_.InProgressScreen(game_.Window(), game_.BackgroundMode()) ||
             (run.AutoModeOn() && probes_.ShowsNothing(game_.Window())));
    controls_.Tally().GameLeftPlay(os_.NowMicros() / 1000);

    // The game has left play, so its run has nothing left to clear. Left going, it would
    // raise the no-pair counter on the old board, and if the worker next sees the ready screen
    // rather than the won one, the new game's F4 would stop it instead of starting a run.
    Note("left play");
    StopRun(os_, ownF4_, RunStop::kLeftPlay);
    if (controls_.Checked(Control::选择框1)) {
      controls_.SetStatusCaption("");
      ShowAutoMode(controls_, run, false);
      return false;
    }
    return true;
  }

  // The mode switches itself off: the game cannot be played from here. The caption says why.
  bool EndMode(std::string_view caption) {
    StopRun(os_, ownF4_, RunStop::kModeEnded);
    controls_.SetStatusCaption(std::string(caption));
    ShowAutoMode(controls_, ownF4_.Run(), false);
    return true;
  }

  // False when the worker is to end at once.
  bool Reshuffle() {
    return ReshuffleStuckBoard(os_, game_, controls_, ownF4_, probes_, reshuffleReads_) !=
           ReshuffleEnd::kEnding;
  }

  bool Wait(int ms) {
    PumpingWait(os_, ms);
    return !os_.ShutdownRequested();
  }

  void Note(const char* step, const char* detail = nullptr) {
    game_.recorder.Add({os_.NowMicros(), FlightKind::kAuto, {step, detail}, {}});
  }

  Os& os_;
  GameWindowState& game_;
  ControlModel& controls_;
  OwnF4& ownF4_;
  ScreenProbes probes_;
  ReshuffleReads reshuffleReads_;
  std::function<void()> stepAside_;
  int startClicks_ = 0;  // in a row, each while the ready screen still showed
};

}  // namespace

void AutoPlayLoop(Os& os, GameWindowState& game, ControlModel& controls, OwnF4& ownF4,
                  const std::function<void()>& stepAside) {
  AutoPlayer(os, game, controls, ownF4, stepAside).Run();
}

AutoPlaySwitch::AutoPlaySwitch(Os& os, GameWindowState& game, ControlModel& controls, OwnF4& ownF4)
    : os_(os), game_(game), controls_(controls), ownF4_(ownF4) {}

AutoPlaySwitch::~AutoPlaySwitch() { StopAndJoin(); }

bool AutoPlaySwitch::ModeOn() const { return ownF4_.Run().AutoModeOn(); }

void AutoPlaySwitch::ToggleAutoPlay() {
  if (!ModeOn()) {
    std::lock_guard lock(mutex_);
    ShowAutoMode(controls_, ownF4_.Run(), true);
    // One worker at most: one still finishing its cycle sees the mode on and goes on; one
    // already on its way out starts over.
    if (running_.load()) {
      restart_ = true;
    } else {
      StartWorker();
    }
    return;
  }
  ShowAutoMode(controls_, ownF4_.Run(), false);
  controls_.SetEnabled(Control::按钮4, true);
  controls_.SetEnabled(Control::按钮3, true);
}

void AutoPlaySwitch::StartWorker() {
  if (worker_.joinable()) worker_.join();  // the previous worker has ended
  running_.store(true);
  try {
    worker_ = std::thread([this] {
      const FineClockHold clock(os_);  // the watch's waits and the runs' ticks on time
      for (;;) {
        AutoPlayLoop(os_, game_, controls_, ownF4_, stepAside_);
        std::lock_guard lock(mutex_);
        const bool again = restart_ && !os_.ShutdownRequested() && ModeOn();
        restart_ = false;
        if (!again) {
          running_.store(false);
          return;
        }
      }
    });
  } catch (const std::system_error&) {
    running_.store(false);
    ShowAutoMode(controls_, ownF4_.Run(), false);
  }
}

void AutoPlaySwitch::StopAndJoin(const std::function<void()>& serveMessages) {
  if (!worker_.joinable()) return;
  os_.RequestShutdown();
  while (running_.load()) {
    if (serveMessages) serveMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  worker_.join();
}

}  // namespace lanxi
