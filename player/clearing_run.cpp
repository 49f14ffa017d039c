#include "player/clearing_run.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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

void ClearingRun::TakeUpBackgroundMode() {
  const bool on = state_.game.BackgroundMode();
  if (on && !background_) postedAnswered_ = false;
  background_ = on;
}

bool ClearingRun::CanReadPrinted() {
  if (!state_.game.BackgroundMode()) return false;
  Bitmap picture;
  return PrintBoardPicture(os_, os_.FindTopLevelWindow(kGameWindowTitle), picture);
}

void ClearingRun::ReadBoardFromScreen() {
  GameWindowState& game = state_.game;
  if (background_ && !std::exchange(screenReadSaid_, true)) {
    state_.controls.SetText(Control::状态条1, std::string(kStatusScreenRead));
  }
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
}

void ClearingRun::ReadBoard() {
  ++state_.game.counts.boardReads;
  TakeUpBackgroundMode();
  readPrinted_ =
      background_ && CapturePrintedBoard(os_, state_.game, state_.captureBitmap, state_.grid);
  if (readPrinted_) {
    AnalyseBoard(state_.captureBitmap, state_.grid);  // no window lies over a printed picture
  } else {
    ReadBoardFromScreen();
  }
  pending_.reset();
  drawn_.clear();  // their cells have new samples now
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
  // A pair kept from the game stays next: a run that waits out a hidden window clicks it later.
  if (Click(pair)) ++planNext_;
  return true;
}

bool ClearingRun::Click(const TilePair& pair) {
  if (const ClickBlock block = ClickTilePair(os_, state_.game, pair.first, pair.second, Route());
      block != ClickBlock::kNone) {
    OnBlocked(block);
    return false;
  }
  state_.grid.At(pair.first).kind = 0;  // the sample stays until the next analysis
  state_.grid.At(pair.second).kind = 0;
  SetPending(pair);
  return true;
}

void ClearingRun::SetPending(const TilePair& pair) {
  hiddenSinceMs_.reset();
  ++state_.game.counts.pairs;
  pending_ = PendingPair{pair, NowMs(), !drawn_.empty()};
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
  hiddenSinceMs_.reset();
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
  if (block == ClickBlock::kGameHidden) {
    // Nothing is clicked meanwhile; a window that is being closed is gone by a later tick.
    if (!hiddenSinceMs_) hiddenSinceMs_ = NowMs();
    if (NowMs() - *hiddenSinceMs_ < kHiddenSettleMs) return;
  }
  hiddenSinceMs_.reset();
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
  drawn_.clear();
}

void ClearingRun::Tick() {
  // A tick already due when another thread stopped the timer must not clear a pair.
  if (state_.controls.Period(Control::时钟1) <= 0) return;
  if (!PendingPairSettled()) return;
  // A model without a pair is read afresh next (before a no-pair report, or past the plan), or
  // reported empty: not while a pair may still be drawn, a link over the board, the game not
  // yet done with it (the automatic mode would set out to reshuffle).
  if (!drawn_.empty() && !FindFirstPair(state_.grid).pair && !DrawnPairsGone()) return;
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
    // The game took every pair, so an empty model is an empty board: reading it again would
    // read whatever the game shows once it has left play (its won screen).
    if (boardFresh_ || ModelEmpty()) return false;
    ReadBoard();
    FollowGameRect();
    return true;
  };
  const auto runGoesOn = [this] { return state_.controls.Period(Control::时钟1) > 0; };
  const TickOutcome outcome =
      EliminationTick(state_.grid, state_.game, state_.controls, os_, refresh, runGoesOn, Route());
  if (outcome.blocked != ClickBlock::kNone) {
    OnBlocked(outcome.blocked);
    return;
  }
  if (outcome.clicked) SetPending(*outcome.clicked);
}

bool ClearingRun::ModelEmpty() const {
  for (const BoardCell& cell : state_.grid.cells)
    if (cell.kind != 0) return false;
  return true;
}

std::int64_t ClearingRun::GraceMs() const {
  if (slowestAnswerMs_ < 0) return kFirstGraceMs;
  return std::clamp(2 * slowestAnswerMs_, kMinGraceMs, kMaxGraceMs);
}

ClearingRun::PairLook ClearingRun::LookAtPair(const TilePair& pair) {
  const WindowHandle window = state_.game.Window();
  if (readPrinted_) {
    Bitmap picture;  // one print for both cells; one that shows nothing reads as unreadable
    PrintBoardPicture(os_, window, picture);
    return {LookAtCell(picture, state_.grid, pair.first),
            LookAtCell(picture, state_.grid, pair.second)};
  }
  if (!reader_) reader_ = os_.NewAreaReader();
  DpiScope scope(os_, window);
  return {LookAtCell(*reader_, window, state_.grid, pair.first),
          LookAtCell(*reader_, window, state_.grid, pair.second)};
}

bool ClearingRun::ReadAgainUnlessPostsIgnored() {
  std::vector<Bytes> before;
  before.reserve(state_.grid.cells.size());
  for (const BoardCell& cell : state_.grid.cells) before.push_back(cell.sample);
  ReadBoard();
  FollowGameRect();
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i] != state_.grid.cells[i].sample) return true;
  // Nothing the game showed moved: it takes no posted clicks, and no other kind may be made.
  ControlModel& controls = state_.controls;
  controls.SetPeriod(Control::时钟1, 0);
  SetPaceControlsEnabled(controls, true);
  controls.SetStatusCaption(std::string(kCaptionPostedIgnored));
  return false;
}

bool ClearingRun::PendingPairSettled() {
  if (!pending_) return true;
  // What the run waits for: the game's answer, or the pair gone from the screen.
  const auto awaited = [this](const PairLook& look) {
    return waitsForEmpty_ ? look.Gone() : look.Taken();
  };
  PairLook look = LookAtPair(pending_->pair);
  // The picture follows the clicks within a few ms: looking again meanwhile saves a period.
  while (!awaited(look) && !look.Unreadable() && NowMs() - pending_->clickedAtMs < kAnswerLookMs) {
    os_.Sleep(1);
    look = LookAtPair(pending_->pair);
  }
  // Nothing to watch without the window: the clicks go on from the model, as they always did.
  if (look.Unreadable()) {
    pending_.reset();
    drawn_.clear();
    return true;
  }
  const std::int64_t waited = NowMs() - pending_->clickedAtMs;
  if (background_ &&
      (look.first != CellLook::kAsAnalysed || look.second != CellLook::kAsAnalysed)) {
    postedAnswered_ = true;  // the game takes posted clicks
  }
  if (look.Taken() && !pending_->answered) {
    pending_->answered = true;
    slowestAnswerMs_ = std::max(slowestAnswerMs_, waited);
  }
  const auto settle = [this](const PairLook& answer) {
    if (!answer.Gone()) {
      drawn_.push_back(*pending_);
      if (drawn_.size() > 1) DrawnPairsGone(1);  // keeps the list short
    }
    pending_.reset();
    return true;
  };
  if (awaited(look)) return settle(look);
  if (look.Taken()) {
    // Being drawn; the game took it, so no grace but the longest.
    if (waited <= kMaxGraceMs) return false;
  } else if (IgnoredWhileDrawn(waited)) {
    waitsForEmpty_ = true;
    drawn_.clear();
    // The game that ignored it is ready for it now.
    const TilePair pair = pending_->pair;
    pending_.reset();
    if (const ClickBlock block = ClickTilePair(os_, state_.game, pair.first, pair.second, Route());
        block != ClickBlock::kNone) {
      OnBlocked(block);
      return false;
    }
    SetPending(pair);
    return false;
  } else if (waited <= GraceMs() || (pending_->clickedWhileDrawn && waited <= kMaxGraceMs)) {
    return false;  // not taken yet (lag, or the pair before still drawn), or lost
  }
  if (!DrawnPairsGone()) return false;
  if (background_ && !postedAnswered_) return ReadAgainUnlessPostsIgnored();
  // A last look: a pair taken meanwhile would be read as tiles, its link drawn over them.
  if (const PairLook last = LookAtPair(pending_->pair); awaited(last)) return settle(last);
  ReadBoard();
  FollowGameRect();
  return true;
}

bool ClearingRun::IgnoredWhileDrawn(std::int64_t waited) {
  if (waitsForEmpty_ || !pending_->clickedWhileDrawn || drawn_.empty()) return false;
  // Not before its answer could show: the picture lags the game, and its input may lag the
  // clicks by half the grace (at least the slowest answer seen) without being ignored.
  if (waited < GraceMs() / 2) return false;
  if (!LookAtPair(drawn_.back().pair).Gone()) return false;  // cannot tell yet
  pending_->clickedWhileDrawn = false;  // judged once; from now on the grace alone
  // Looked at after the pair before: a game paints in the order it handles things, so a pair it
  // took before that one went shows by now.
  const PairLook look = LookAtPair(pending_->pair);
  return look.first == CellLook::kAsAnalysed && look.second == CellLook::kAsAnalysed;
}

bool ClearingRun::DrawnPairsGone(std::size_t atMost) {
  std::size_t looked = 0;
  while (!drawn_.empty() && looked++ < atMost) {
    const PairLook look = LookAtPair(drawn_.front().pair);
    if (!look.Gone() && !look.Unreadable()) break;
    drawn_.erase(drawn_.begin());
  }
  // Whatever still shows so long after its clicks is not a link.
  while (!drawn_.empty() && NowMs() - drawn_.front().clickedAtMs > kMaxGraceMs) {
    drawn_.erase(drawn_.begin());
  }
  return drawn_.empty();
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
