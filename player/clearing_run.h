// A clearing run: F4 re-reads the board and starts or stops the clearing timer (时钟1), whose
// ticks clear one pair each; the periodic re-press (时钟2) starts a stopped run again on a fresh
// board, and the random pace (时钟3) varies the period of a run that goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "input/click_guard.h"
#include "os/hand_seen.h"
#include "os/os.h"
#include "player/board_pictures.h"
#include "player/confirmation.h"
#include "player/own_f4.h"
#include "player/plan_following.h"
#include "solver/pair_finder.h"
#include "state/program_state.h"

namespace lanxi {

// Status captions that the run writes from its state.
inline constexpr std::string_view kCaptionRunStarted = "已经开始自动点击";
inline constexpr std::string_view kCaptionRunStopped = "已结束当前点击";
// No pair left, and 选择框1 stops the run there (outside the automatic mode).
inline constexpr std::string_view kCaptionBoardCleared = "已经停止自动点击";
// The user moved the mouse or pressed a button during a run: it stays stopped until their F4.
inline constexpr std::string_view kCaptionUserTookOver = "你动了鼠标，已停止，按F4继续";
// Background mode: the game showed no answer to the first posted pair, and a fresh read found
// its board unchanged.
inline constexpr std::string_view kCaptionPostedIgnored = "游戏不接受后台点击，请关闭后台模式";
// The game window shows no picture of the game (a locked screen, the system's secure prompt, a
// screen saver): nothing is clicked until it shows again, then the run goes on by itself.
inline constexpr std::string_view kCaptionGameOutOfView = "游戏画面看不到了，等它回来";
// The run's first pairs had no answer at all while the game showed: its input never arrives.
inline constexpr std::string_view kCaptionGameTakesNoInput =
    "游戏对点击没有反应，已停止：请以管理员身份运行澜犀连连看再试";
// The game runs at a higher integrity level (as administrator): Windows drops this program's
// input to it without a word, so nothing is clicked.
inline constexpr std::string_view kCaptionGameElevated =
    "游戏以管理员身份运行，请右键澜犀连连看选“以管理员身份运行”";

// At paces below this period (ms), a pair's second click goes on the next tick, at once
// followed by the next pair's first click, instead of after a pause in this tick: a tick that
// paused the 10 ms between the clicks would outlast a 10 ms period and let the next tick slip
// a period.
inline constexpr std::int32_t kSplitPairBelowPeriodMs = 20;
// A pair's two clicks are at least this far apart (µs, from the first click's release); the
// tick that makes the second pauses for what is left of it.
inline constexpr std::int64_t kBetweenClicksUs = 10000;

// How long a run waits out a hidden game window before it stops for it, in ms: a window on its
// way to being closed is hidden first and gone a moment later, and then the run should say
// that the game is gone, not that it is hidden.
inline constexpr std::int64_t kHiddenSettleMs = 500;

// How often a run that lost the game's picture looks whether it shows again, in ms.
inline constexpr std::int64_t kOutOfViewLookMs = 100;

// Board places under another window (another program's, or the game's own message over its
// board) are set aside until a read sees them again, and the run goes on with the pairs
// elsewhere. With no pair left elsewhere it reads the board again every kCoveredLookMs ms;
// once covered places have kept it from every pair for kCoverWaitMs, it goes on as the read
// stands: a board with nothing to click reports no pair, and one it sees nothing of stops it.
inline constexpr std::int64_t kCoveredLookMs = 200;
inline constexpr std::int64_t kCoverWaitMs = 10000;

// Runs on the event-loop thread; the automatic mode reads and writes the same model.
//
// The run composes three pieces: the pictures of the game (BoardPictures), the confirmation of
// its clicks (Confirmation, with its game model: when a pair may go, and what the game's
// answers mean; its header holds the tables), and the following of a plan (PlanFollowing). A
// tick asks the confirmation what the game shows, chooses the next pair of the model, and then
// makes the second click of the pair before (when it is due) and at once the next pair's
// first: the work of a tick lies inside the 10 ms between a pair's clicks, so that a pair takes
// one period.
//
// In background mode the pairs are posted to the game's window. Until the game has answered a
// posted pair, a pair that outstays its grace on a board that a fresh read finds unchanged
// stops the run: the game does not take posted clicks.
class ClearingRun {
 public:
  // ownF4 carries the periodic re-press's F4 and says whether the user has taken over.
  ClearingRun(ProgramState& state, Os& os, OwnF4& ownF4, PlanSetup plans = {})
      : state_(state), os_(os), ownF4_(ownF4), pictures_(state, os), plans_(std::move(plans)) {
    confirmation_.recorder = &state.game.recorder;
  }

  // F4 (标签1's notification): every notification re-reads the board, a stop as well as a
  // start; only the hotkey's own id then toggles the run.
  void Toggle(bool isHotkey);
  // The one way a run stops, whoever asks: the timer, the pace controls, the half pair, the
  // wait for the game's picture and the pairs in flight are reset, and the caption says why
  // (the automatic mode writes its own). `block` names a kept click (kClicksBlocked).
  void Stop(RunStop why, ClickBlock block = ClickBlock::kNone);
  // The reshuffle: no tick until the next F4, which starts on the new board; the pace controls
  // stay locked and the caption stays.
  void Pause(RunPause why);
  // 按钮7: the timer alone, without a caption or the pace controls.
  void ToggleTestTimer();
  RunState State() const { return run_; }
  void Tick();             // 时钟1
  void PeriodicRePress();  // 时钟2
  void RandomPaceTick();   // 时钟3
  // The user's hand on the mouse: the run stops with its own caption; what the watch saw goes
  // into the timeline.
  void StopForUser(const HandSeen& seen);

  // The grace in force, in ms.
  std::int64_t GraceMs() const { return confirmation_.GraceMs(); }
  const Confirmation& Confirming() const { return confirmation_; }

  // Whether the run's clicks are posted (background mode, as the last read took it up).
  bool PostsClicks() const { return pictures_.Posts(); }
  // Whether a read of the board now would come from a printed picture: background mode is on
  // and the game's window prints as more than one flat colour. Takes one print.
  bool CanReadPrinted() { return pictures_.CanReadPrinted(); }
  // The user switched background mode on: a read from the screen instead of a print is said
  // again.
  void BackgroundModeSwitchedOn() { pictures_.BackgroundModeSwitchedOn(); }
  void TimeLooksInto(TickFigures* figures) { pictures_.TimeLooksInto(figures); }

 private:
  void Start();
  // The run did not start: it stays stopped for that reason, and the caption says why.
  void NotStarted(RunStop why, ClickBlock block = ClickBlock::kNone);
  void SetState(RunState state);
  // The model had no pair left on a board read afresh.
  void NoPairLeft();
  // The game's picture is gone: nothing is clicked, the half pair's second click waits, and
  // the run looks every kOutOfViewLookMs whether the game shows again (LookForTheGame).
  void LoseSightOfTheGame();
  void LookForTheGame();
  // A look with a blank cell: whether the game window shows nothing at all, asked once a round
  // of looks (the tick's, and the one when its clicks are due).
  bool ShowsNothingThisTick();
  // A pair's cells as the run's looks take them: a blank cell is a link or an effect while the
  // rest of the board shows.
  PairLook LookAt(const TilePair& pair);
  // A pair kept from the game: a moved window is read again, a covered place set aside (the
  // run stops once covers have kept every pair back for kCoverWaitMs), anything else stops
  // the run.
  void OnBlocked(ClickBlock block);
  // Takes the board places that another window covers now out of the model, until a read; a
  // half pair whose second place it covers is taken back.
  void SetCoveredPlacesAside();
  // With no pair left but some places covered: whether the tick waits for the cover to go
  // (reading the board again now and then) instead of reporting no pair.
  bool WaitsForCover();
  // The caption says that a window covers the pairs left, or again that the run goes.
  void ShowCover(bool covered);
  // Capture and analysis as F4 makes them; nothing is in flight afterwards. `why` names the
  // read in the flight recorder.
  void ReadBoard(const char* why);
  // A word about the run into the flight recorder.
  void Note(FlightKind kind, const char* word, const char* cause = nullptr);
  void FollowGameRect();
  // A pair outstayed its grace in background mode before the game answered any posted pair:
  // reads the board again, and stops the run when it is unchanged. False when stopped.
  bool ReadAgainUnlessPostsIgnored();
  // The confirmation's part of a tick: whether the tick may go on to the next pair.
  bool MayGoOn();
  // The tick's pair of the model (or of the plan): clicked, held back, or read afresh.
  ClickBlock ClickNextPair();
  // The plan's part of a tick: none when there is no plan to follow; otherwise the tick is
  // done (it waited or clicked a pair), and a block kept the pair from the game.
  std::optional<ClickBlock> PlannedStep();
  // Clicks the pair (or its first click, at a fast pace, after the half pair's second); none:
  // held back, as the pairs in flight do not let it go yet. `ahead`: checked against the pairs
  // in flight.
  std::optional<ClickBlock> ClickPair(const TilePair& pair, bool ahead = true);
  // Makes the second click of the pair whose first went on an earlier tick, pausing until it
  // is due. False when it was kept from the game (`forRead`: F4 reads the board next, and the
  // half pair is dropped; otherwise a hidden window keeps it for a later tick).
  bool FinishHalfPair(bool forRead = false);
  // A pair was wholly clicked.
  void PairClicked(const TilePair& pair);
  std::int64_t NowMs() { return os_.NowMicros() / 1000; }
  bool ModelEmpty() const;

  ProgramState& state_;
  Os& os_;
  OwnF4& ownF4_;
  BoardPictures pictures_;
  Confirmation confirmation_;
  PlanFollowing plans_;
  RunState run_;  // published to state_.run at each change
  // The pseudo-random sequence of the random pace; every program run starts it at 1.
  std::uint32_t randomState_ = 1;
  // A pair whose first click was made and whose second goes on a later tick.
  struct HalfPair {
    TilePair pair;
    std::int64_t firstAtUs = 0;
  };
  std::optional<HalfPair> halfPair_;
  bool boardFresh_ = false;                    // no pair clicked since the board was last read
  std::optional<std::int64_t> hiddenSinceMs_;  // the game window found hidden by a tick
  std::int64_t outOfViewLookMs_ = 0;           // the last look for the game's picture
  // Covered places have kept pairs back since then (no pair was clicked since); the last read
  // made while waiting for them; whether the caption says so.
  std::optional<std::int64_t> coveredSinceMs_;
  std::int64_t coveredReadMs_ = 0;
  bool coverShown_ = false;
  // This round of looks' answer of ShowsNothingThisTick.
  std::uint64_t lookRounds_ = 0;
  std::uint64_t nothingAskedAtRound_ = 0;
  bool nothingShown_ = false;
};

// The next value 0..32767 of the random-pace sequence: state = state * 214013 + 2531011
// (mod 2^32), bits 16..30 of it.
std::int32_t NextRandomValue(std::uint32_t& state);

}  // namespace lanxi
