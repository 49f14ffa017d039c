#include "player/clearing_run.h"

#include <algorithm>
#include <string>

#include "base/text_conversions.h"
#include "board/board_capture.h"
#include "board/cell_reads.h"
#include "player/clearing_tick.h"
#include "player/pace_controls.h"

namespace lanxi {

std::int32_t NextRandomValue(std::uint32_t& state) {
  state = state * 214013u + 2531011u;
  return static_cast<std::int32_t>((state >> 16) & 0x7FFF);
}

void ClearingRun::ReadBoard() {
  CaptureBoard(os_, state_.game, state_.captureBitmap, state_.grid);
  AnalyseBoard(state_.captureBitmap, state_.grid);
  pending_.reset();
  boardFresh_ = true;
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
  controls.SetPeriod(Control::时钟1, RunPace(controls));
  SetPaceControlsEnabled(controls, false);
  controls.SetStatusCaption(std::string(kCaptionRunStarted));
}

void ClearingRun::Stop() {
  ControlModel& controls = state_.controls;
  SetPaceControlsEnabled(controls, true);
  controls.SetStatusCaption(std::string(kCaptionRunStopped));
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
  const auto refresh = [this] {
    if (boardFresh_) return false;
    ReadBoard();
    FollowGameRect();
    return true;
  };
  const std::optional<TilePair> clicked =
      EliminationTick(state_.grid, state_.game, state_.controls, os_, refresh);
  if (!clicked) return;
  pending_ = PendingPair{*clicked, NowMs()};
  boardFresh_ = false;
}

std::int64_t ClearingRun::GraceMs() const {
  if (slowestRemovalMs_ < 0) return kFirstGraceMs;
  return std::clamp(2 * slowestRemovalMs_, kMinGraceMs, kMaxGraceMs);
}

bool ClearingRun::PendingPairSettled() {
  if (!pending_) return true;
  if (!reader_) reader_ = os_.NewAreaReader();
  const WindowHandle window = state_.game.Window();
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
