#include "player/clearing_run.h"

#include <string>
#include <utility>
#include <vector>

#include "base/text_conversions.h"
#include "input/tile_clicks.h"
#include "os/dpi_scope.h"
#include "player/clearing_tick.h"
#include "player/click_block_captions.h"
#include "player/pace_controls.h"
#include "player/run_records.h"

namespace lanxi {

std::int32_t NextRandomValue(std::uint32_t& state) {
  state = state * 214013u + 2531011u;
  return static_cast<std::int32_t>((state >> 16) & 0x7FFF);
}

void ClearingRun::Note(FlightKind kind, const char* word, const char* cause) {
  RecordRun(state_.game.recorder, os_.NowMicros(), kind, word, cause);
}

void ClearingRun::ReadBoard(const char* why) {
  if (pictures_.Read(why)) confirmation_.ForgetPostedAnswers();
  confirmation_.GameWindow(static_cast<std::uintptr_t>(state_.game.Window()));
  confirmation_.Forget();  // their cells have new samples now
  halfPair_.reset();
  boardFresh_ = true;
  if (state_.planBoards) {
    plans_.Request(state_.grid, NowMs());
  } else {
    plans_.Drop();
  }
  if (pictures_.ReadShowedNothing() && run_.Ticks()) LoseSightOfTheGame();
}

void ClearingRun::LoseSightOfTheGame() {
  if (!run_.PausedFor(RunPause::kGameOutOfView)) {
    Note(FlightKind::kPause, "game out of view");
    SetState({RunState::Phase::kPaused, run_.stop, RunPause::kGameOutOfView});
  }
  outOfViewLookMs_ = NowMs();
  state_.controls.SetStatusCaption(std::string(kCaptionGameOutOfView));
}

void ClearingRun::LookForTheGame() {
  if (NowMs() - outOfViewLookMs_ < kOutOfViewLookMs) return;
  outOfViewLookMs_ = NowMs();
  // A game closed, hidden or minimised meanwhile ends the wait as it would end a run.
  if (const ClickBlock block = CheckGameForClicks(os_, state_.game); block != ClickBlock::kNone) {
    OnBlocked(block);
    return;
  }
  if (pictures_.ShowsNothing()) return;
  Note(FlightKind::kPause, "game shows again");
  SetState({RunState::Phase::kGoing});
  state_.controls.SetStatusCaption(std::string(kCaptionRunStarted));
  if (halfPair_) {
    // Its first click went just before the picture did: where it shows selected, the second
    // click completes it; where it does not, the click was lost and the pair is dropped.
    const TilePair pair[] = {halfPair_->pair};
    const PairLooker look = [this](const TilePair& p) { return pictures_.Look(p); };
    if (Confirmation::HalfShown(look, pair) == halfPair_->pair.second) {
      if (!FinishHalfPair()) return;
    } else {
      // Gone from the model with its first click: it settles with the rest, then a read.
      confirmation_.Clicked(halfPair_->pair, halfPair_->firstAtUs / 1000, pictures_.Posts());
      halfPair_.reset();
    }
  }
  confirmation_.PictureWasGone();
  // Pairs clicked before the picture went settle first (a lost click made up for, then a read);
  // otherwise the board is read afresh at once.
  if (confirmation_.InFlight()) return;
  ReadBoard("game shows again");
  FollowGameRect();
}

bool ClearingRun::ShowsNothingThisTick() {
  if (nothingAskedAtRound_ != lookRounds_) {
    nothingAskedAtRound_ = lookRounds_;
    nothingShown_ = pictures_.ShowsNothing();
  }
  return nothingShown_;
}

PairLook ClearingRun::LookAt(const TilePair& pair) {
  PairLook l = pictures_.Look(pair);
  if (l.Blank() && !ShowsNothingThisTick()) {
    for (CellLook* c : {&l.first, &l.second})
      if (*c == CellLook::kBlank) *c = CellLook::kChanged;
  }
  return l;
}

std::optional<ClickBlock> ClearingRun::PlannedStep() {
  const PlanStep step = plans_.Next(state_.grid, NowMs());
  if (step.kind == PlanStep::kNoPlan) return std::nullopt;
  if (step.kind == PlanStep::kWait) return ClickBlock::kNone;
  // A pair kept from the game stays next: a run that waits out a hidden window clicks it later.
  const std::optional<ClickBlock> block = ClickPair(step.pair);
  if (!block || *block != ClickBlock::kNone) return block.value_or(ClickBlock::kNone);
  state_.grid.At(step.pair.first).kind = 0;  // the sample stays until the next analysis
  state_.grid.At(step.pair.second).kind = 0;
  plans_.Clicked();
  return ClickBlock::kNone;
}

std::optional<ClickBlock> ClearingRun::ClickPair(const TilePair& pair, bool ahead) {
  const std::optional<TilePair> half =
      halfPair_ ? std::optional<TilePair>(halfPair_->pair) : std::nullopt;
  if (ahead && !confirmation_.MayClick(state_.grid, pair, NowMs(), half)) return std::nullopt;
  GameWindowState& game = state_.game;
  const ClickRoute route = pictures_.Route();
  boardFresh_ = false;
  if (state_.controls.Period(Control::时钟1) < kSplitPairBelowPeriodMs) {
    ClickBlock block = ClickBlock::kNone;
    if (halfPair_) {
      // The half pair's second click and this pair's first, back to back, unless the pair
      // clicked last shows no game by the time they are due. Not for posted clicks: their looks
      // print the whole window, a cost the background clear's pace was not measured with.
      GoOn inView;
      if (!pictures_.Posts()) {
        inView = [this, half = *half] {
          ++lookRounds_;
          const PairLooker look = [this](const TilePair& p) { return LookAt(p); };
          return confirmation_.LookBeforeClicks(look, half) != Verdict::kOutOfView;
        };
      }
      const JoinedClicks made =
          ClickSecondThenFirst(os_, game, half->second, pair.first, pair.second,
                               halfPair_->firstAtUs + kBetweenClicksUs, route, inView);
      if (made.heldBack) {
        LoseSightOfTheGame();  // the half pair's second click waits for the game too
        return std::nullopt;
      }
      if (made.secondMade) {
        halfPair_.reset();
        PairClicked(*half);
      }
      block = made.block;
    } else {
      block = ClickFirstOfPair(os_, game, pair.first, pair.second, route);
    }
    if (block == ClickBlock::kNone) {
      hiddenSinceMs_.reset();
      halfPair_ = HalfPair{pair, os_.NowMicros()};
    }
    return block;
  }
  // The pace changed with a half pair left: its second click first.
  if (!FinishHalfPair()) return std::nullopt;
  const ClickBlock block = ClickTilePair(os_, game, pair.first, pair.second, route);
  if (block == ClickBlock::kNone) PairClicked(pair);
  return block;
}

bool ClearingRun::FinishHalfPair(bool forRead) {
  if (!halfPair_) return true;
  const TilePair pair = halfPair_->pair;
  if (const ClickBlock block =
          ClickSecondOfPair(os_, state_.game, pair.second, halfPair_->firstAtUs + kBetweenClicksUs,
                            pictures_.Route());
      block != ClickBlock::kNone) {
    if (forRead) {
      halfPair_.reset();  // F4: the board is read next, whatever the game shows
    } else {
      OnBlocked(block);  // a hidden window keeps the half pair for a later tick
    }
    return false;
  }
  halfPair_.reset();
  PairClicked(pair);
  return true;
}

void ClearingRun::PairClicked(const TilePair& pair) {
  hiddenSinceMs_.reset();
  coveredSinceMs_.reset();
  ShowCover(false);
  ++state_.game.counts.pairs;
  if (LastTilesOfBoard(state_.grid, pair.first, pair.second))
    state_.controls.Tally().LastPairClicked();
  confirmation_.Clicked(pair, NowMs(), pictures_.Posts());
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
  // No half pair is left behind: the game would pair its selected tile with the next click
  // (but none goes into a picture that is not the game's).
  if (run_.PausedFor(RunPause::kGameOutOfView)) {
    halfPair_.reset();
    SetState({RunState::Phase::kGoing});
  }
  FinishHalfPair(/*forRead=*/true);
  ReadBoard("F4");
  if (!isHotkey) return;
  if (run_.Ticks()) {
    Stop(RunStop::kF4);
  } else {
    Start();
  }
}

void ClearingRun::Start() {
  hiddenSinceMs_.reset();
  coveredSinceMs_.reset();
  coverShown_ = false;
  FollowGameRect();
  ControlModel& controls = state_.controls;
  if (const ClickBlock block = CheckGameForClicks(os_, state_.game); block != ClickBlock::kNone) {
    return NotStarted(RunStop::kClicksBlocked, block);
  }
  // Windows would drop every click without a word.
  if (state_.game.Window() != 0 &&
      os_.WindowIntegrity(state_.game.Window()) == PeerIntegrity::kHigher) {
    return NotStarted(RunStop::kElevated);
  }
  Note(FlightKind::kRun, "start", "F4");
  SetState({RunState::Phase::kGoing});
  controls.SetPeriod(Control::时钟1, RunPace(controls));
  SetPaceControlsEnabled(controls, false);
  controls.SetStatusCaption(std::string(kCaptionRunStarted));
  confirmation_.NewRun();
  ++state_.game.counts.runs;
  state_.controls.Tally().RunStarted(NowMs(), TilesOnBoard(state_.grid));
  if (pictures_.ReadShowedNothing()) LoseSightOfTheGame();
}

namespace {

// What a stop writes: the flight recorder's cause (none where it is recorded otherwise) and
// the caption (none where the automatic mode writes its own, or for 按钮7).
struct StopWords {
  const char* cause = nullptr;
  std::optional<std::string_view> caption;
};

StopWords WordsFor(RunStop why, ClickBlock block) {
  switch (why) {
    case RunStop::kF4:
      return {"F4", kCaptionRunStopped};
    case RunStop::kUserTookOver:
      return {nullptr, kCaptionUserTookOver};
    case RunStop::kClicksBlocked:
      return {ClickBlockName(block), ClickBlockCaption(block)};
    case RunStop::kElevated:
      return {"elevated", kCaptionGameElevated};
    case RunStop::kTakesNoInput:
      return {"takes no input", kCaptionGameTakesNoInput};
    case RunStop::kPostedIgnored:
      return {"posted ignored", kCaptionPostedIgnored};
    case RunStop::kBoardCleared:
      return {nullptr, kCaptionBoardCleared};
    default:
      return {};
  }
}

}  // namespace

void ClearingRun::SetState(RunState state) {
  run_ = state;
  state_.run.Publish(run_);
}

void ClearingRun::Stop(RunStop why, ClickBlock block) {
  const StopWords words = WordsFor(why, block);
  if (words.cause) Note(FlightKind::kRun, "stop", words.cause);
  ControlModel& controls = state_.controls;
  controls.SetPeriod(Control::时钟1, 0);  // first: no further tick may click
  SetPaceControlsEnabled(controls, true);
  if (words.caption) controls.SetStatusCaption(std::string(*words.caption));
  // A half pair's second click would select a tile of whatever the game shows next.
  halfPair_.reset();
  hiddenSinceMs_.reset();
  coveredSinceMs_.reset();
  coverShown_ = false;
  confirmation_.Forget();
  SetState({RunState::Phase::kStopped, why});
}

void ClearingRun::NotStarted(RunStop why, ClickBlock block) {
  const StopWords words = WordsFor(why, block);
  state_.controls.SetStatusCaption(std::string(*words.caption));
  Note(FlightKind::kRun, "not started", words.cause);
  SetState({RunState::Phase::kStopped, why});
}

void ClearingRun::Pause(RunPause why) {
  state_.controls.SetPeriod(Control::时钟1, 0);
  halfPair_.reset();
  hiddenSinceMs_.reset();
  confirmation_.Forget();
  SetState({RunState::Phase::kPaused, run_.stop, why});
}

void ClearingRun::ToggleTestTimer() {
  if (run_.Ticks()) return Stop(RunStop::kTestTimer);
  SetState({.phase = RunState::Phase::kGoing, .timerAlone = true});
  state_.controls.SetPeriod(Control::时钟1, 1000);
}

void ClearingRun::OnBlocked(ClickBlock block) {
  if (block == ClickBlock::kGameHidden) {
    // Nothing is clicked meanwhile; a window that is being closed is gone by a later tick.
    if (!hiddenSinceMs_) {
      Note(FlightKind::kPause, "hidden");
      hiddenSinceMs_ = NowMs();
    }
    if (NowMs() - *hiddenSinceMs_ < kHiddenSettleMs) return;
  }
  hiddenSinceMs_.reset();
  // A locked or secure desktop takes no input either: a picture that shows nothing there is
  // waited out like any other.
  if (block == ClickBlock::kInputRejected && !pictures_.Posts() && pictures_.ShowsNothing()) {
    LoseSightOfTheGame();
    return;
  }
  ++state_.game.counts.blockedClicks;
  if (block == ClickBlock::kCovered) {
    if (!coveredSinceMs_) {
      Note(FlightKind::kPause, "covered");
      coveredSinceMs_ = NowMs();
    }
    if (NowMs() - *coveredSinceMs_ < kCoverWaitMs) {
      SetCoveredPlacesAside();
      return;
    }
  }
  if (block == ClickBlock::kGameMoved) {
    // The pairs in flight were clicked at the old place: they are judged where the moved window
    // shows them now, and the next clicks go to the new place; a half pair's second click too
    // (a read would drop it and leave its first tile selected). Only a settled run, or a window
    // of another size (another display's scaling), reads the board afresh.
    const ScreenRect before = state_.game.Rect();
    FollowGameRect();
    const ScreenRect now = state_.game.Rect();
    const bool sameSize = now.right - now.left == before.right - before.left &&
                          now.bottom - now.top == before.bottom - before.top;
    if (sameSize && (halfPair_ || !confirmation_.Settled())) {
      Note(FlightKind::kPause, "moved");
      return;
    }
    ReadBoard("moved");
    FollowGameRect();
    return;
  }
  Stop(RunStop::kClicksBlocked, block);
}

void ClearingRun::SetCoveredPlacesAside() {
  GameWindowState& game = state_.game;
  DpiScope scope(os_, game.Window());  // the rectangle and the points in the game's pixels
  if (halfPair_) {
    const ScreenPoint second = TileClickPoint(game.Rect(), halfPair_->pair.second);
    if (CheckTileClicks(os_, game, {&second, 1}, pictures_.Route()) == ClickBlock::kCovered) {
      // A window came over the half pair's second place between its clicks: a click on its
      // first tile, selected, takes the selection back (else the next pair's first click
      // would meet it), and both wait for a read.
      const TilePair pair = halfPair_->pair;
      halfPair_.reset();
      ClickTile(os_, game, pair.first, pictures_.Route());
      state_.grid.At(pair.first).kind = kCoveredKind;
      state_.grid.At(pair.second).kind = kCoveredKind;
    }
  }
  const CellMask covered = CoveredCells(os_, game, game.Rect());
  for (int i = 0; i < kCellCount; ++i) {
    BoardCell& cell = state_.grid.cells[static_cast<std::size_t>(i)];
    if (covered.test(static_cast<std::size_t>(i)) && cell.kind != 0) cell.kind = kCoveredKind;
  }
}

bool ClearingRun::WaitsForCover() {
  const auto coveredPlaces = [this] {
    int n = 0;
    for (const BoardCell& cell : state_.grid.cells) n += cell.kind == kCoveredKind;
    return n;
  };
  if (coveredPlaces() == 0 || FindFirstPair(state_.grid).pair) return false;
  if (!coveredSinceMs_) {
    Note(FlightKind::kPause, "covered");
    coveredSinceMs_ = NowMs();
  }
  if (NowMs() - *coveredSinceMs_ >= kCoverWaitMs) {
    // Nothing of the board seen: its clicks would all miss the game.
    if (coveredPlaces() == kCellCount) {
      ++state_.game.counts.blockedClicks;
      Stop(RunStop::kClicksBlocked, ClickBlock::kCovered);
      return true;
    }
    return false;  // the pairs left lie under a window that stays: reported as none
  }
  if (NowMs() - coveredReadMs_ >= kCoveredLookMs) {
    coveredReadMs_ = NowMs();
    ReadBoard("covered");
    FollowGameRect();
    if (FindFirstPair(state_.grid).pair) {
      ShowCover(false);
      return false;
    }
  }
  ShowCover(true);
  return true;
}

void ClearingRun::ShowCover(bool covered) {
  if (covered == coverShown_) return;
  coverShown_ = covered;
  state_.controls.SetStatusCaption(std::string(covered ? kCaptionGameCovered : kCaptionRunStarted));
}

void ClearingRun::StopForUser(const HandSeen& seen) {
  state_.game.recorder.Add({os_.NowMicros(),
                            FlightKind::kHand,
                            {"took the mouse", seen.pressed ? "pressed" : "moved"},
                            {seen.point.x, seen.point.y, seen.before.x, seen.before.y,
                             seen.nearestOwn.distancePx, seen.nearestOwn.agoMs}});
  Stop(RunStop::kUserTookOver);
}

bool ClearingRun::MayGoOn() {
  const PairLooker look = [this](const TilePair& pair) { return LookAt(pair); };
  const GameAnswers known = confirmation_.Answers();
  const Verdict verdict = confirmation_.Look(look, NowMs());
  if (confirmation_.Answers() != known)
    Note(FlightKind::kLearnt, GameAnswersName(confirmation_.Answers()));
  if (verdict == Verdict::kOutOfView) {
    LoseSightOfTheGame();  // the half pair's second click waits for the game too
    return false;
  }
  if (verdict == Verdict::kDeaf) {
    Stop(RunStop::kTakesNoInput);
    return false;
  }
  if (verdict == Verdict::kUnwatched && state_.game.Window() != 0 &&
      os_.IsWindowVisible(state_.game.Window()) && !os_.IsMinimized(state_.game.Window()) &&
      pictures_.ShowsNothing()) {
    // The window is there but its picture cannot be read (a locked desktop).
    LoseSightOfTheGame();
    return false;
  }
  // Taken by a game that had fallen behind, after the read that put them back in the model.
  for (const TilePair& pair : confirmation_.LateGone()) {
    state_.grid.At(pair.first).kind = 0;
    state_.grid.At(pair.second).kind = 0;
  }
  if (verdict == Verdict::kMayClick || verdict == Verdict::kUnwatched) {
    // The next pair may go before the half pair's answer only where the run clicks ahead.
    if (!halfPair_ || confirmation_.ClicksAheadNow()) return true;
    FinishHalfPair();
    return false;
  }
  // Whatever else the tick does, the half pair's second click goes first.
  if (!FinishHalfPair()) return false;
  switch (verdict) {
    case Verdict::kMayClick:
    case Verdict::kUnwatched:
    case Verdict::kHold:
    case Verdict::kOutOfView:
    case Verdict::kDeaf:
      return false;
    case Verdict::kComplete: {
      // The game shows the pair's other tile selected: this click pairs them.
      const ClickBlock block =
          ClickTile(os_, state_.game, confirmation_.Completion(), pictures_.Route());
      if (block != ClickBlock::kNone) OnBlocked(block);
      return false;
    }
    case Verdict::kClickAgain: {
      // The game that ignored it is ready for it now.
      const TilePair pair = confirmation_.Ignored();
      const std::optional<ClickBlock> block = ClickPair(pair, false);
      if (block && *block != ClickBlock::kNone) OnBlocked(*block);
      return false;
    }
    case Verdict::kReadAgain:
      if (pictures_.Posts() && !confirmation_.PostedAnswered()) {
        if (!ReadAgainUnlessPostsIgnored()) return false;
      } else {
        ReadBoard("outstayed");
        FollowGameRect();
      }
      return true;
  }
  return false;
}

void ClearingRun::Tick() {
  // A tick already due when the run stopped, or its timer, must not clear a pair.
  if (!run_.Ticks() || state_.controls.Period(Control::时钟1) <= 0) return;
  ++lookRounds_;
  if (run_.PausedFor(RunPause::kGameOutOfView)) {
    LookForTheGame();
    return;
  }
  if (!MayGoOn() || !run_.Going()) return;
  const std::optional<HalfPair> half = halfPair_;
  const ClickBlock blocked = ClickNextPair();
  if (blocked != ClickBlock::kNone) {
    OnBlocked(blocked);
    return;
  }
  // Whatever kept the next pair back, the half pair's second click goes in this tick (unless
  // the run stopped meanwhile, for a block its second click met, or lost sight of the game).
  if (half && halfPair_ && halfPair_->firstAtUs == half->firstAtUs && run_.Going()) {
    FinishHalfPair();
  }
}

ClickBlock ClearingRun::ClickNextPair() {
  // A model without a pair is read afresh next (before a no-pair report, or past the plan), or
  // reported empty: not while a pair may still be in flight or drawn, a link over the board,
  // the game not yet done with it (the automatic mode would set out to reshuffle).
  if ((halfPair_ || !confirmation_.Settled()) && !FindFirstPair(state_.grid).pair) {
    return ClickBlock::kNone;
  }
  if (WaitsForCover()) return ClickBlock::kNone;
  if (state_.planBoards) {
    if (const std::optional<ClickBlock> block = PlannedStep()) return *block;
    // Past the plan with no pair left in the model: the board is read (and planned) afresh
    // before anything is reported.
    if (!boardFresh_ && !ModelEmpty() && !FindFirstPair(state_.grid).pair) {
      ReadBoard("plan done");
      FollowGameRect();
      return ClickBlock::kNone;
    }
  }
  const auto refresh = [this] {
    // The game took every pair, so an empty model is an empty board: reading it again would
    // read whatever the game shows once it has left play (its won screen).
    if (ModelEmpty()) state_.controls.Tally().BoardReportedEmpty(NowMs());
    if (boardFresh_ || ModelEmpty()) return false;
    ReadBoard("no pair");
    FollowGameRect();
    return true;
  };
  // A read that found no picture of the game says nothing of its pairs.
  const auto runGoesOn = [this] { return run_.Going(); };
  const PairClicker clicker = [this](const TilePair& pair) { return ClickPair(pair); };
  const TickOutcome outcome = EliminationTick(state_.grid, state_.game, state_.controls, os_,
                                              refresh, runGoesOn, pictures_.Route(), clicker);
  if (outcome.noPairReported) NoPairLeft();
  return outcome.blocked;
}

void ClearingRun::NoPairLeft() {
  RunState state = run_;
  state.noPairLeft = true;
  SetState(state);
  // In the automatic mode a stuck board is the worker's to reshuffle: stopping here would
  // leave the counter at 1 and the game stalled.
  if (state_.controls.Checked(Control::选择框1) && !state_.run.AutoModeOn())
    Stop(RunStop::kBoardCleared);
}

bool ClearingRun::ModelEmpty() const {
  for (const BoardCell& cell : state_.grid.cells)
    if (cell.kind != 0) return false;
  return true;
}

bool ClearingRun::ReadAgainUnlessPostsIgnored() {
  std::vector<Bytes> before;
  before.reserve(state_.grid.cells.size());
  for (const BoardCell& cell : state_.grid.cells) before.push_back(cell.sample);
  ReadBoard("posted unanswered");
  FollowGameRect();
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i] != state_.grid.cells[i].sample) return true;
  // Nothing the game showed moved: it takes no posted clicks, and no other kind may be made.
  Stop(RunStop::kPostedIgnored);
  return false;
}

void ClearingRun::PeriodicRePress() {
  ControlModel& controls = state_.controls;
  controls.SetText(Control::透明标签2, IntegerText(controls.Period(Control::时钟1)));
  if (run_.StoppedFor(RunStop::kF4) && controls.Checked(Control::选择框2) &&
      !ownF4_.UserTookOver()) {
    // Serves events while it waits, so the toggle runs inside this tick.
    PressOwnF4(os_, ownF4_);
  }
}

void ClearingRun::RandomPaceTick() {
  ControlModel& controls = state_.controls;
  if (!run_.Going() || run_.noPairLeft || run_.timerAlone || !controls.Checked(Control::选择框3))
    return;
  controls.SetPeriod(Control::时钟1, 300 + NextRandomValue(randomState_) % 201);
}

}  // namespace lanxi
