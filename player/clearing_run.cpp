#include "player/clearing_run.h"

#include <algorithm>
#include <string>

#include "base/text_conversions.h"
#include "board/board_capture.h"
#include "board/cell_reads.h"
#include "game/game_detection.h"
#include "game/game_profile.h"
#include "input/input_primitives.h"
#include "input/tile_clicks.h"
#include "os/dpi_scope.h"
#include "player/clearing_tick.h"
#include "player/click_block_captions.h"
#include "player/pace_controls.h"
#include "solver/link_tests.h"

namespace lanxi {

std::int32_t NextRandomValue(std::uint32_t& state) {
  state = state * 214013u + 2531011u;
  return static_cast<std::int32_t>((state >> 16) & 0x7FFF);
}

void ClearingRun::ReadBoard() {
  GameWindowState& game = state_.game;
  ++game.counts.boardReads;
  CaptureBoard(os_, game, state_.captureBitmap, state_.grid);
  DpiScope scope(os_, game.Window());  // the rectangle and the points in the game's pixels
  ScreenRect read{0, 0, state_.captureBitmap.Width(), state_.captureBitmap.Height()};
  if (game.Window() != 0) {
    os_.GetWindowRect(game.Window(), &read);
  } else {
    // Read from the whole screen, the board is the game's only where the game's process
    // shows; the process is looked up afresh, as the game may have started again since.
    game.SetProcessId(FindProcessIdByName(os_, kGameProcessName));
  }
  AnalyseBoard(state_.captureBitmap, state_.grid, CoveredCells(os_, game, read));
  pending_.reset();
  boardFresh_ = true;
  planState_ = PlanState::kNone;
  if (state_.planBoards) RequestPlan();
}

void ClearingRun::RequestPlan() {
  if (!planner_) planner_ = NewPlanThread();
  planner_->Request(state_.grid);
  planState_ = PlanState::kWaiting;
  planAskedAtMs_ = NowMs();
  plan_.clear();
  planNext_ = 0;
}

bool ClearingRun::PlannedStep() {
  if (planState_ == PlanState::kWaiting) {
    if (std::optional<BoardPlan> plan = planner_->Take()) {
      plan_ = std::move(plan->pairs);
      planState_ = PlanState::kReady;
    } else if (NowMs() - planAskedAtMs_ < planWaitMs_) {
      return true;
    } else {
      planState_ = PlanState::kNone;  // too late: the first-pair order goes on
    }
  }
  if (planState_ != PlanState::kReady || planNext_ >= plan_.size()) return false;
  const TilePair pair = plan_[planNext_];
  const BoardGrid& grid = state_.grid;
  const std::int32_t kind = grid.At(pair.first).kind;
  if (kind == 0 || grid.At(pair.second).kind != kind || !TestLink(grid, pair.first, pair.second)) {
    // The model is not the board the plan was made for: plan the model as it is.
    RequestPlan();
    return true;
  }
  ++planNext_;
  Click(pair);
  return true;
}

void ClearingRun::Click(const TilePair& pair) {
  if (const ClickBlock block = ClickTilePair(os_, state_.game, pair.first, pair.second);
      block != ClickBlock::kNone) {
    OnBlocked(block);
    return;
  }
  state_.grid.At(pair.first).kind = 0;  // the sample stays until the next analysis
  state_.grid.At(pair.second).kind = 0;
  ++state_.game.counts.pairs;
  pending_ = PendingPair{pair, NowMs()};
  boardFresh_ = false;
}

void ClearingRun::FollowGameRect() {
  if (state_.game.Window() == 0) {
    // No game window: the board was read from the whole screen, so its tiles are clicked
    // from the screen's corner too, not at the place where a game window last stood.
    state_.game.SetRect(
        ScreenRect{0, 0, state_.captureBitmap.Width(), state_.captureBitmap.Height()});
  } else {
    state_.game.RefreshRect(os_);
  }
}

void ClearingRun::Toggle(bool isHotkey) {
  ++state_.game.counts.f4Reads;
  ReadBoard();
  if (!isHotkey) return;
  if (state_.controls.Period(Control::时钟1) != 0) {
    Stop();
  } else {
    Start();
  }
}

void ClearingRun::Start() {
  FollowGameRect();
  ControlModel& controls = state_.controls;
  if (const ClickBlock block = CheckGameForClicks(os_, state_.game); block != ClickBlock::kNone) {
    controls.SetStatusCaption(std::string(ClickBlockCaption(block)));
    return;
  }
  controls.SetPeriod(Control::时钟1, RunPace(controls));
  SetPaceControlsEnabled(controls, false);
  controls.SetStatusCaption(std::string(kCaptionRunStarted));
  ++state_.game.counts.runs;
}

void ClearingRun::Stop() {
  ControlModel& controls = state_.controls;
  SetPaceControlsEnabled(controls, true);
  controls.SetStatusCaption(std::string(kCaptionRunStopped));
  controls.SetPeriod(Control::时钟1, 0);
}

void ClearingRun::OnBlocked(ClickBlock block) {
  ++state_.game.counts.blockedClicks;
  if (block == ClickBlock::kGameMoved) {
    // The next tick goes on from the board at the window's new place.
    ReadBoard();
    FollowGameRect();
    return;
  }
  StopFor(block);
}

void ClearingRun::StopFor(ClickBlock block) {
  ControlModel& controls = state_.controls;
  SetPaceControlsEnabled(controls, true);
  controls.SetStatusCaption(std::string(ClickBlockCaption(block)));
  controls.SetPeriod(Control::时钟1, 0);
}

void ClearingRun::StopForUser() {
  ControlModel& controls = state_.controls;
  controls.SetPeriod(Control::时钟1, 0);  // first: no further tick may click
  SetPaceControlsEnabled(controls, true);
  controls.SetStatusCaption(std::string(kCaptionUserTookOver));
  pending_.reset();
}

void ClearingRun::Tick() {
  // A tick already due when another thread stopped the timer must not clear a pair.
  if (state_.controls.Period(Control::时钟1) <= 0) return;
  if (!PendingPairSettled()) return;
  if (state_.planBoards) {
    if (PlannedStep()) return;
    // Past the plan with no pair left in the model: the board is read (and planned) afresh
    // before anything is reported.
    if (!boardFresh_ && !ModelEmpty() && !FindFirstPair(state_.grid).pair) {
      ReadBoard();
      FollowGameRect();
      return;
    }
  }
  const auto refresh = [this] {
    // Every pair was seen leaving the screen, so an empty model is an empty board: reading
    // it again would read whatever the game shows once it has left play (its won screen).
    if (boardFresh_ || ModelEmpty()) return false;
    ReadBoard();
    FollowGameRect();
    return true;
  };
  const auto runGoesOn = [this] { return state_.controls.Period(Control::时钟1) > 0; };
  const TickOutcome outcome =
      EliminationTick(state_.grid, state_.game, state_.controls, os_, refresh, runGoesOn);
  if (outcome.blocked != ClickBlock::kNone) {
    OnBlocked(outcome.blocked);
    return;
  }
  if (!outcome.clicked) return;
  ++state_.game.counts.pairs;
  pending_ = PendingPair{*outcome.clicked, NowMs()};
  boardFresh_ = false;
}

bool ClearingRun::ModelEmpty() const {
  for (const BoardCell& cell : state_.grid.cells)
    if (cell.kind != 0) return false;
  return true;
}

std::int64_t ClearingRun::GraceMs() const {
  if (slowestRemovalMs_ < 0) return kFirstGraceMs;
  return std::clamp(2 * slowestRemovalMs_, kMinGraceMs, kMaxGraceMs);
}

bool ClearingRun::PendingPairSettled() {
  if (!pending_) return true;
  if (!reader_) reader_ = os_.NewAreaReader();
  const WindowHandle window = state_.game.Window();
  DpiScope scope(os_, window);
  const CellLook first = LookAtCell(*reader_, window, state_.grid, pending_->pair.first);
  const CellLook second = LookAtCell(*reader_, window, state_.grid, pending_->pair.second);
  const std::int64_t waited = NowMs() - pending_->clickedAtMs;
  if (first == CellLook::kEmpty && second == CellLook::kEmpty) {
    slowestRemovalMs_ = std::max(slowestRemovalMs_, waited);
    pending_.reset();
    return true;
  }
  // Nothing to watch without the window: the clicks go on from the model, as they always did.
  if (first == CellLook::kUnreadable || second == CellLook::kUnreadable) {
    pending_.reset();
    return true;
  }
  if (waited <= GraceMs()) return false;  // not taken yet, or still being removed
  ReadBoard();
  FollowGameRect();
  return true;
}

void ClearingRun::PeriodicRePress() {
  ControlModel& controls = state_.controls;
  controls.SetText(Control::透明标签2, IntegerText(controls.Period(Control::时钟1)));
  if (controls.StatusCaption() == kCaptionRunStopped && controls.Checked(Control::选择框2) &&
      !ownF4_.UserTookOver()) {
    // Serves events while it waits, so the toggle runs inside this tick.
    PressOwnF4(os_, ownF4_);
  }
}

void ClearingRun::RandomPaceTick() {
  ControlModel& controls = state_.controls;
  if (controls.StatusCaption() != kCaptionRunStarted || !controls.Checked(Control::选择框3)) return;
  // The caption can outlive the run: the automatic mode stops the timer without writing it.
  if (controls.Period(Control::时钟1) == 0) return;
  controls.SetPeriod(Control::时钟1, 300 + NextRandomValue(randomState_) % 201);
}

}  // namespace lanxi
