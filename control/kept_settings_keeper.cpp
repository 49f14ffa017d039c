/*
 * Copies stored settings into the program's state at start, and later carries single changes back
 * from that state into a record that is written out whole. A change updates the record at once and
 * starts a timer; the timer's handler makes one attempt and arms itself again after a failure.
 * Flush makes the same attempts without the timer, so it needs no running event loop.
 */
#include "control/kept_settings_keeper.h"

#include <algorithm>
#include <utility>

#include "base/text_conversions.h"
#include "player/pace_controls.h"

namespace lanxi {

namespace {
// The strip of the title bar that must show: tall enough to hold, wide enough to grab.
constexpr std::int32_t kTitleStripHeight = 20;
constexpr std::int32_t kTitleStripMinWidth = 100;
}  // namespace

void ApplyKeptSettings(const KeptSettings& settings, ProgramState& state) {
  ControlModel& controls = state.controls;
  controls.SetText(Control::编辑框2, IntegerText(settings.pace));
  SyncPaceControls(controls);
  controls.SetChecked(Control::选择框2, settings.keepLinking);
  controls.SetChecked(Control::选择框3, settings.randomPace);
  controls.SetChecked(Control::选择框1, settings.stopWhenCleared);
  state.planBoards = settings.planBoards;
  state.game.SetBackgroundMode(settings.backgroundMode);
  state.hintOnly = settings.hintOnly;
}

bool PlaceShowsOnScreen(const ScreenRect& window, std::span<const ScreenRect> workAreas) {
  const ScreenRect strip{window.left, window.top, window.right, window.top + kTitleStripHeight};
  return std::any_of(workAreas.begin(), workAreas.end(), [&](const ScreenRect& area) {
    // The overlap in width, negative when the two lie apart. A window from 1850 to 2250 on an area
    // from 0 to 1920 shows 70, below the 100 needed.
    const std::int32_t width = std::min(strip.right, area.right) - std::max(strip.left, area.left);
    return strip.top >= area.top && strip.bottom <= area.bottom && width >= kTitleStripMinWidth;
  });
}

KeptSettingsKeeper::KeptSettingsKeeper(ProgramState& state, EventLoop& loop, KeptSettings onFile,
                                       std::function<bool(const std::string&)> write,
                                       std::function<std::optional<ScreenPoint>()> windowPlace)
    : state_(state),
      loop_(loop),
      kept_(std::move(onFile)),
      write_(std::move(write)),
      windowPlace_(std::move(windowPlace)) {}

KeptSettingsKeeper::~KeptSettingsKeeper() {
  // The timer's handler holds this object's address, so it must not outlive it. A waiting change
  // is dropped here; Flush has to come first to keep it.
  if (pending_) loop_.SetTimer(kSettingsSaveTimerId, 0, nullptr);
}

void KeptSettingsKeeper::Changed(KeptSetting setting) {
  const ControlModel& controls = state_.controls;
  switch (setting) {
    case KeptSetting::kPace:
      // As a run would take it, within what 编辑框2 holds.
      kept_.pace = std::clamp(RunPace(controls), kKeptPaceMin, kKeptPaceMax);
      break;
    case KeptSetting::kKeepLinking:
      kept_.keepLinking = controls.Checked(Control::选择框2);
      break;
    case KeptSetting::kRandomPace:
      kept_.randomPace = controls.Checked(Control::选择框3);
      break;
    case KeptSetting::kStopWhenCleared:
      kept_.stopWhenCleared = controls.Checked(Control::选择框1);
      break;
    case KeptSetting::kPlanBoards:
      kept_.planBoards = state_.planBoards;
      break;
    case KeptSetting::kBackgroundMode:
      kept_.backgroundMode = state_.game.BackgroundMode();
      break;
    case KeptSetting::kHintOnly:
      kept_.hintOnly = state_.hintOnly;
      break;
    case KeptSetting::kWindowPlace: {
      const std::optional<ScreenPoint> place = windowPlace_ ? windowPlace_() : std::nullopt;
      // Without a place the record stays as it was, and a write already waiting keeps its timer
      // and its attempts.
      if (!place) return;
      kept_.windowLeft = std::clamp(place->x, -kKeptPlaceLimit, kKeptPlaceLimit);
      kept_.windowTop = std::clamp(place->y, -kKeptPlaceLimit, kKeptPlaceLimit);
      break;
    }
  }
  pending_ = true;
  // A new change gets the full number of attempts, even while an earlier one is being retried.
  attempts_ = 0;
  // Each change starts the wait afresh: a dragged slider writes once, after it stops.
  loop_.SetTimer(kSettingsSaveTimerId, kSettingsSaveDelayMs, [this] { Write(); });
}

void KeptSettingsKeeper::Flush() {
  // Ends after at most kSettingsSaveAttempts passes, as WriteOnce also returns true when it gives
  // up. The attempts follow each other without a pause.
  while (pending_ && !WriteOnce()) {
  }
}

void KeptSettingsKeeper::Write() {
  // Stopped first, so that the timer runs on only if this attempt fails with others left.
  loop_.SetTimer(kSettingsSaveTimerId, 0, nullptr);
  if (pending_ && !WriteOnce())
    loop_.SetTimer(kSettingsSaveTimerId, kSettingsRetryMs, [this] { Write(); });
}

// True means that nothing is left to try, whether written or given up; false asks the caller for
// another attempt.
bool KeptSettingsKeeper::WriteOnce() {
  ++attempts_;
  if (write_ && write_(KeptSettingsText(kept_))) {
    pending_ = false;
    // Only this class's own failure message is cleared; other status text stays.
    if (state_.controls.Text(Control::状态条1) == kStatusSettingsNotSaved)
      state_.controls.SetText(Control::状态条1, "");
    return true;
  }
  // With four attempts, the first three failures return false and the fourth goes on to report.
  if (attempts_ < kSettingsSaveAttempts) return false;
  pending_ = false;  // given up until the next change
  state_.controls.SetText(Control::状态条1, std::string(kStatusSettingsNotSaved));
  return true;
}
}  // namespace lanxi
