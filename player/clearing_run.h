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

#include "board/cell_reads.h"
#include "input/click_guard.h"
#include "os/os.h"
#include "player/own_f4.h"
#include "player/plan_worker.h"
#include "solver/pair_finder.h"
#include "state/program_state.h"

namespace lanxi {

// Status captions that the hotkey handler writes and others compare with.
inline constexpr std::string_view kCaptionRunStarted = "已经开始自动点击";
inline constexpr std::string_view kCaptionRunStopped = "已结束当前点击";
// The user moved the mouse or pressed a button during a run: it stays stopped until their F4.
inline constexpr std::string_view kCaptionUserTookOver = "你动了鼠标，已停止，按F4继续";
// Background mode: the game showed no answer to the first posted pair, and a fresh read found
// its board unchanged.
inline constexpr std::string_view kCaptionPostedIgnored = "游戏不接受后台点击，请关闭后台模式";
// Background mode: the printed picture showed nothing, so the board is read from the screen.
inline constexpr std::string_view kStatusScreenRead = "后台截图无画面，改为读取屏幕";

// How long a clicked pair may show no answer of the game before the board is read again, in
// ms: twice the slowest answer seen so far in this program run, within these bounds. A pair the
// game has taken may stay drawn up to kMaxGraceMs.
inline constexpr std::int64_t kMinGraceMs = 250;
inline constexpr std::int64_t kMaxGraceMs = 2000;
inline constexpr std::int64_t kFirstGraceMs = 500;
// How long after its clicks a tick keeps looking (every ms) at a pair that shows no answer
// yet: the game's picture follows a click within a few ms, sooner than the next tick of a
// 10 ms timer, which is all this can save.
inline constexpr std::int64_t kAnswerLookMs = 10;

// How long a run waits out a hidden game window before it stops for it, in ms: a window on its
// way to being closed is hidden first and gone a moment later, and then the run should say
// that the game is gone, not that it is hidden.
inline constexpr std::int64_t kHiddenSettleMs = 500;

// How long the first click after a read waits for the board's plan, in ms. Plans come within
// 50 ms natively, but a busy machine can hold the planning thread up; a stranded board costs a
// reshuffle of some 4.5 s, so waiting a second for the plan is the cheaper risk. Later, the
// run goes on in the first-pair order.
inline constexpr std::int64_t kPlanWaitMs = 1000;

// Where a run's boards are planned and how long its first click waits for a plan.
struct PlanSetup {
  std::unique_ptr<PlanWorker>
      worker;  // null: a planning thread of the run's own, made on first use
  std::int64_t waitMs = kPlanWaitMs;
};

// Runs on the event-loop thread; the automatic mode reads and writes the same model.
//
// The run watches the game: the tick after a pair was clicked first reads the pair's two cells.
// What it waits for there depends on what the run believes about the game, learnt within the
// program run:
// - At first it believes the game takes clicks while it draws a link: a pair is answered once
//   both cells differ from their samples (linked, selected or empty; a lost or refused click
//   leaves one as it was), and the next pair is clicked then, even while the last one is
//   still drawn.
// - The game proves it wrong when it ignores the clicks of a pair made while the pair before
//   was drawn: that pair leaves the screen and this one's cells are still as read (looked at
//   after that pair, and no sooner than half the grace after its clicks, as the picture and
//   the game's input lag). The run then clicks the ignored pair again at once and from then
//   on waits for each pair to leave the screen (show the empty place) before the next. It
//   never changes back: a click lost on just such a pair looks the same, and costs only pace.
// A pair without an answer after the grace (a lost click, a game that fell behind for a
// while) makes it read the whole board again and go on from there. That read, and the one a
// no-pair report on tiles that are left needs, wait for the pairs still drawn to go, so
// that no link is read as a tile.
//
// In background mode (taken up at each read of the board) the pairs are posted to the game's
// window and the board and its cells are read from pictures the system prints of it, or from
// the screen when those show nothing. Until the game has answered a posted pair, a pair that
// outstays its grace on a board that a fresh read finds unchanged stops the run: the game does
// not take posted clicks.
//
// With state.planBoards on, every read of the board is planned (by the worker, off this
// thread) and the ticks click the plan's pairs in order, each checked against the model
// first; before the plan is there they click nothing, for kPlanWaitMs at most. Without a plan,
// or past its end, the ticks go on in the first-pair order.
class ClearingRun {
 public:
  // ownF4 carries the periodic re-press's F4 and says whether the user has taken over.
  ClearingRun(ProgramState& state, Os& os, OwnF4& ownF4, PlanSetup plans = {})
      : state_(state),
        os_(os),
        ownF4_(ownF4),
        planner_(std::move(plans.worker)),
        planWaitMs_(plans.waitMs) {}

  // F4 (标签1's notification): every notification re-reads the board, a stop as well as a
  // start; only the hotkey's own id then toggles the run.
  void Toggle(bool isHotkey);
  void Tick();             // 时钟1
  void PeriodicRePress();  // 时钟2
  void RandomPaceTick();   // 时钟3
  // The user's hand on the mouse: the run stops as an F4 stop leaves it, with its own caption.
  void StopForUser();

  // The grace in force, in ms.
  std::int64_t GraceMs() const;

  // Whether the run's clicks are posted (background mode, as the last read took it up).
  bool PostsClicks() const { return background_; }
  // Whether a read of the board now would come from a printed picture: background mode is on
  // and the game's window prints as more than one flat colour. Takes one print.
  bool CanReadPrinted();
  // The user switched background mode on: a read from the screen instead of a print is said
  // again.
  void BackgroundModeSwitchedOn() { screenReadSaid_ = false; }

 private:
  void Start();
  void Stop();
  // Stops the run because its clicks would not reach the game; the caption says why.
  void StopFor(ClickBlock block);
  // A pair kept from the game: a moved window is read again, anything else stops the run.
  void OnBlocked(ClickBlock block);
  // Capture and analysis as F4 makes them; the places that another window covers are left
  // unknown (kCoveredKind). The rectangle follows the window.
  void ReadBoard();
  // The read without background mode's print: the places another window covers left unknown.
  void ReadBoardFromScreen();
  void FollowGameRect();
  // Takes up the background mode's setting for the reads and clicks until the next read.
  void TakeUpBackgroundMode();
  // The pair outstayed its grace in background mode before the game answered any posted pair:
  // reads the board again, and stops the run when it is unchanged. False when stopped.
  bool ReadAgainUnlessPostsIgnored();
  // Whether the tick may search for the next pair (re-reading the board when the last pair
  // outstayed its grace, or clicking it again when the game ignored it).
  bool PendingPairSettled();
  // A pair's two cells as the game shows them now.
  struct PairLook {
    CellLook first;
    CellLook second;
    bool Unreadable() const {
      return first == CellLook::kUnreadable || second == CellLook::kUnreadable;
    }
    // Both differ from their samples: linked, selected or empty.
    bool Taken() const { return first != CellLook::kAsAnalysed && second != CellLook::kAsAnalysed; }
    bool Gone() const { return first == CellLook::kEmpty && second == CellLook::kEmpty; }
  };
  // The look of a pair's two cells, from the same kind of picture as the last read.
  PairLook LookAtPair(const TilePair& pair);
  // Whether the pair before the pending one, drawn when this was clicked, has left the screen
  // while this one, clicked `waited` ms ago, still shows none of its clicks: then the game
  // ignored them.
  bool IgnoredWhileDrawn(std::int64_t waited);
  // Whether the pairs taken but still drawn have left the screen (or were clicked more than
  // kMaxGraceMs ago), looking at `atMost` of them, oldest first.
  bool DrawnPairsGone(std::size_t atMost = SIZE_MAX);
  // The plan's part of a tick: true when the tick is done (it waited or clicked a pair).
  bool PlannedStep();
  void RequestPlan();
  // Whether the pair was clicked.
  bool Click(const TilePair& pair);
  std::int64_t NowMs() { return os_.NowMicros() / 1000; }
  ClickRoute Route() const { return background_ ? ClickRoute::kPosted : ClickRoute::kSystemInput; }
  bool ModelEmpty() const;

  struct PendingPair {
    TilePair pair;
    std::int64_t clickedAtMs = 0;
    bool clickedWhileDrawn = false;  // the pair before was taken but still on screen
    bool answered = false;           // both cells have shown the game took it
  };
  void SetPending(const TilePair& pair);

  ProgramState& state_;
  Os& os_;
  OwnF4& ownF4_;
  // The pseudo-random sequence of the random pace; every program run starts it at 1.
  std::uint32_t randomState_ = 1;
  std::unique_ptr<AreaReader> reader_;  // made on first use, on the event-loop thread
  std::optional<PendingPair> pending_;
  std::vector<PendingPair> drawn_;     // taken pairs not yet seen leaving the screen, oldest first
  bool boardFresh_ = false;            // no pair clicked since the board was last read
  std::int64_t slowestAnswerMs_ = -1;  // -1: none seen yet
  bool waitsForEmpty_ = false;         // the game ignores clicks while it draws a link
  std::optional<std::int64_t> hiddenSinceMs_;  // the game window found hidden by a tick

  // Background mode as the last read took it up.
  bool background_ = false;
  bool readPrinted_ = false;     // the last read came from a printed picture
  bool postedAnswered_ = false;  // the game answered a posted pair since the mode was taken up
  bool screenReadSaid_ = false;  // the status bar said that the screen is read instead

  // The plan of the board model, while planBoards is on.
  enum class PlanState { kNone, kWaiting, kReady };
  std::unique_ptr<PlanWorker> planner_;
  std::int64_t planWaitMs_;
  PlanState planState_ = PlanState::kNone;
  std::int64_t planAskedAtMs_ = 0;
  std::vector<TilePair> plan_;
  std::size_t planNext_ = 0;  // the plan's next pair
};

// The next value 0..32767 of the random-pace sequence: state = state * 214013 + 2531011
// (mod 2^32), bits 16..30 of it.
std::int32_t NextRandomValue(std::uint32_t& state);

}  // namespace lanxi
