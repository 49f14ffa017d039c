#include "control/control_window.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/text_conversions.h"
#include "board/board_capture.h"
#include "control/control_placement.h"
#include "game/game_profile.h"
#include "input/input_primitives.h"
#include "player/pace_controls.h"

namespace lanxi {

namespace {

constexpr Control kTimers[] = {Control::时钟1, Control::时钟2, Control::时钟3};

bool IsTimer(Control c) {
  return c == Control::时钟1 || c == Control::时钟2 || c == Control::时钟3;
}

int Slot(Control c) { return static_cast<int>(c); }

}  // namespace

ControlWindow::ControlWindow(ProgramState& state, Os& os, EventLoop& loop, WindowServices& services,
                             PlanSetup plans)
    : state_(state),
      os_(os),
      loop_(loop),
      services_(services),
      run_(state, os, *this, std::move(plans)),
      hint_(state, os, loop),
      autoPlay_(os, state.game, state.controls, *this) {
  state_.controls.SetObserver([this](Control c, Change what) { OnModelChange(c, what); });
  state_.controls.SetClock([&os] { return os.NowMicros(); });
  run_.TimeLooksInto(&ticks_);
  // What the window says of this version and of the way it clicks (a mode given at start-up
  // is already in force).
  state_.controls.SetText(Control::编辑框3, std::string(kChangeLog));
  state_.controls.SetText(Control::透明标签1, std::string(ClickModeLabel(InBackgroundMode())));
  for (Control timer : kTimers) ApplyTimerPeriod(timer);
  // The worker starts games from its own thread; the window is moved on its own.
  autoPlay_.SetStepAside([this, alive = std::weak_ptr<int>(alive_)] {
    loop_.Post([this, alive] {
      if (alive.lock()) StepAside(false);
    });
  });
}

ControlWindow::~ControlWindow() {
  autoPlay_.StopAndJoin();  // no other thread may write the model past this point
  state_.controls.SetObserver(nullptr);
  state_.controls.SetClock(nullptr);
  for (Control timer : kTimers)
    if (armedPeriod_[Slot(timer)] != 0) loop_.SetTimer(TimerId(timer), 0, nullptr);
  if (retryingHotkey_) loop_.SetTimer(kHotkeyRetryTimerId, 0, nullptr);
}

void ControlWindow::ToggleAutoPlay() {
  if (state_.hintOnly && !autoPlay_.ModeOn()) {
    state_.controls.SetText(Control::状态条1, std::string(kStatusNoAutoPlayInHint));
    return;
  }
  if (!autoPlay_.ModeOn()) {
    // Switching the mode on hands the mouse back to the player.
    userTookOver_.store(false);
    handsOffUntilMicros_ = os_.NowMicros() + kHandsOffGraceMs * 1000;
  }
  autoPlay_.ToggleAutoPlay();
}

void ControlWindow::OnUserMouseInput(const HandSeen& seen) {
  if (state_.hintOnly) return;  // nothing is clicked to stop
  if (userTookOver_.load() || os_.NowMicros() < handsOffUntilMicros_) return;
  const ControlModel& controls = state_.controls;
  const bool running = run_.State().Ticks();
  // The mouse is the user's: a run that goes posts its clicks, and so does whatever starts next.
  // (A run that has not yet taken the mode up still moves the pointer.)
  if (InBackgroundMode() && (!running || run_.PostsClicks())) return;
  // 防止断链 would start a stopped run again within its period.
  const bool restarting =
      run_.State().StoppedFor(RunStop::kF4) && controls.Checked(Control::选择框2);
  if (!running && !restarting && !autoPlay_.ModeOn()) return;
  userTookOver_.store(true);
  run_.StopForUser(seen);
}

std::uint64_t ControlWindow::PostRequest(std::function<void()> request) {
  std::lock_guard lock(postMutex_);
  const std::uint64_t ticket = state_.run.Ask();
  loop_.Post([this, ticket, request = std::move(request), alive = std::weak_ptr<int>(alive_)] {
    if (!alive.lock()) return;
    request();
    state_.run.Answer(ticket);
  });
  return ticket;
}

std::uint64_t ControlWindow::PostToggle() {
  ownTogglesPosted_.fetch_add(1);
  return PostRequest([this] { OwnToggle(); });
}

std::uint64_t ControlWindow::PostStop(RunStop why) {
  return PostRequest([this, why] { run_.Stop(why); });
}

std::uint64_t ControlWindow::PostPause(RunPause why) {
  return PostRequest([this, why] {
    if (run_.State().Ticks()) run_.Pause(why);
  });
}

void ControlWindow::OwnToggle() {
  if (userTookOver_.load() || state_.hintOnly) return;
  ToggleRun(true);
}

bool ControlWindow::TogglePlanBoards() {
  const bool on = SwitchPlanBoards();
  SettingChanged(KeptSetting::kPlanBoards);
  return on;
}

bool ControlWindow::ToggleBackgroundMode() {
  const bool on = SwitchBackgroundMode();
  SettingChanged(KeptSetting::kBackgroundMode);
  return on;
}

bool ControlWindow::ToggleHintOnly() {
  const bool on = SwitchHintOnly();
  SettingChanged(KeptSetting::kHintOnly);
  return on;
}

void ControlWindow::SetSettingsObserver(std::function<void(KeptSetting)> observer) {
  settingsObserver_ = std::move(observer);
}

void ControlWindow::SettingChanged(KeptSetting setting) {
  if (settingsObserver_) settingsObserver_(setting);
}

void ControlWindow::OnWindowMovedByUser() { SettingChanged(KeptSetting::kWindowPlace); }

void ControlWindow::TakeHandedSwitches(const StartSwitches& switches) {
  if (!switches.AnyOption()) return;
  if (switches.plan && !PlansBoards()) SwitchPlanBoards();
  if (switches.background && !InBackgroundMode()) SwitchBackgroundMode();
  if (switches.hint && !HintOnly()) SwitchHintOnly();
  state_.controls.SetText(
      Control::状态条1,
      std::string(kStatusHandedOver) +
          OptionsInForceText({switches.plan, switches.background, switches.hint}));
}

bool ControlWindow::SwitchPlanBoards() {
  state_.planBoards = !state_.planBoards;
  return state_.planBoards;
}

bool ControlWindow::SwitchHintOnly() {
  state_.hintOnly = !state_.hintOnly;
  if (!state_.hintOnly) {
    hint_.Stop();
    return false;
  }
  if (autoPlay_.ModeOn()) autoPlay_.ToggleAutoPlay();
  if (run_.State().Ticks()) run_.Toggle(true);  // stops the run
  return true;
}

void ControlWindow::ToggleHint() {
  if (!hint_.On()) {
    if (steppingAside_) return;
    StepAside(true);
  }
  hint_.Toggle();
}

bool ControlWindow::SwitchBackgroundMode() {
  const bool on = !InBackgroundMode();
  state_.game.SetBackgroundMode(on);
  state_.controls.SetText(Control::透明标签1, std::string(ClickModeLabel(on)));
  if (on) run_.BackgroundModeSwitchedOn();
  if (!on && state_.controls.Text(Control::状态条1) == kStatusScreenRead) {
    state_.controls.SetText(Control::状态条1, "");
  }
  return on;
}

void ControlWindow::SaveDiagnosis(std::string_view programVersion) {
  ScreenRect place;
  const std::optional<ScreenRect> window =
      services_.ControlWindowRect(&place) ? std::optional(place) : std::nullopt;
  const std::string folder =
      services_.SaveDiagnosis(GatherDiagnosis(os_, state_, programVersion, window));
  state_.controls.SetText(Control::状态条1, folder.empty()
                                                ? std::string(kStatusDiagnosisFailed)
                                                : std::string(kStatusDiagnosisSaved) + folder);
}

void ControlWindow::EndAutoPlay(const std::function<void()>& serveMessages) {
  autoPlay_.StopAndJoin(serveMessages);
}

void ControlWindow::SetViewObserver(ControlModel::Observer observer) {
  std::lock_guard lock(viewMutex_);
  view_ = std::move(observer);
}

void ControlWindow::SetWindowHandles(WindowHandle window, WindowHandle receiver) {
  window_ = window;
  receiver_ = receiver;
}

void ControlWindow::OnModelChange(Control c, Change what) {
  ControlModel::Observer view;
  {
    std::lock_guard lock(viewMutex_);
    view = view_;
  }
  if (view) view(c, what);
  if (what != Change::kPeriod || !IsTimer(c)) return;
  if (loop_.OnLoopThread()) {
    ApplyTimerPeriod(c);
    return;
  }
  // Another thread (the automatic mode) changed a period: the timers belong to the event-loop
  // thread, so the change is made there, with the period as it stands by then.
  loop_.Post([this, c, alive = std::weak_ptr<int>(alive_)] {
    if (alive.lock()) ApplyTimerPeriod(c);
  });
}

void ControlWindow::ApplyTimerPeriod(Control timer) {
  const std::int32_t period = state_.controls.Period(timer);
  // A posted update may find the timer already armed with this period by the event-loop
  // thread itself; arming it again would restart its countdown.
  if (period == armedPeriod_[Slot(timer)]) return;
  armedPeriod_[Slot(timer)] = period;
  if (timer == Control::时钟1) {
    if (period > 0 && !runClock_.Holds()) ticks_.Start(period);
    if (period == 0 && runClock_.Holds()) RecordTicks();
    // The clearing timer's ticks come on time only on the fine clock: held while it is armed.
    runClock_ = period > 0 ? FineClockHold(os_) : FineClockHold();
  }
  loop_.SetTimer(TimerId(timer), period, period > 0 ? TimerHandler(timer) : nullptr);
}

std::function<void()> ControlWindow::TimerHandler(Control timer) {
  switch (timer) {
    case Control::时钟1:
      return [this] { ClearingTick(); };
    case Control::时钟2:
      return [this] { PeriodicRePress(); };
    case Control::时钟3:
      return [this] { RandomPaceTick(); };
    default:
      return nullptr;
  }
}

void ControlWindow::OnCreated() {
  services_.TimedMessageBox(kNoticeText, kMbOk, kNoticeTitle, 0, kNoticeTimeoutMs);
  hotkeyId_ = RegisterForwardedHotkey(
      hotkeys_,
      [this](int id, std::uint32_t modifiers, std::uint32_t virtualKey) {
        return services_.RegisterHotKey(id, modifiers, virtualKey);
      },
      window_, receiver_, 0, kVirtualKeyF4);
  if (hotkeyId_ != 0) return;
  // Another program holds F4: say so, and try again until it lets the key go.
  state_.controls.SetStatusCaption(std::string(kCaptionF4Taken));
  state_.controls.SetText(Control::状态条1, std::string(kStatusF4Taken));
  retryingHotkey_ = true;
  loop_.SetTimer(kHotkeyRetryTimerId, kHotkeyRetryMs, [this] { RetryHotkeyRegistration(); });
}

void ControlWindow::RetryHotkeyRegistration() {
  // The same id as the first attempt: the window forwards the ids given so far.
  const int id = hotkeys_.lastId;
  if (!services_.RegisterHotKey(id, MapHotkeyModifiers(0), kVirtualKeyF4)) return;
  hotkeyId_ = id;
  retryingHotkey_ = false;
  loop_.SetTimer(kHotkeyRetryTimerId, 0, nullptr);
  state_.controls.SetText(Control::状态条1, "");
  state_.controls.ReplaceStatusCaption(kCaptionF4Taken, std::string(kCaptionF4Ready));
}

int ControlWindow::ToggleClearingRun(int first, int /*second*/) {
  const bool isHotkey = first == hotkeyId_;
  // The user's own F4 gives the mouse back to the player.
  if (isHotkey && hotkeyId_ != 0) userTookOver_.store(false);
  if (state_.hintOnly) {
    if (isHotkey) ToggleHint();
    return 0;
  }
  ToggleRun(isHotkey);
  return 0;
}

void ControlWindow::ToggleRun(bool isHotkey) {
  if (isHotkey && !run_.State().Ticks()) {
    // An F4 that comes while the window steps aside for the last one would start the run
    // that the last one is about to start, and the last one would then stop it.
    if (steppingAside_) return;
    // A board read from a printed picture is not covered by this window.
    if (!run_.CanReadPrinted()) StepAside(true);
  }
  run_.Toggle(isHotkey);
}

void ControlWindow::StepAside(bool waitForRepaint) {
  ScreenRect control;
  ScreenRect gameRect;
  ScreenRect workArea;
  if (!services_.ControlWindowRect(&control)) return;
  const WindowHandle game = os_.FindTopLevelWindow(kGameWindowTitle);
  if (game == 0 || os_.IsMinimized(game) || !os_.GetWindowRect(game, &gameRect)) return;
  if (!services_.WorkArea(gameRect, &workArea)) return;
  const std::optional<ScreenPoint> place = PlaceControlWindow(control, gameRect, workArea);
  if (!place || (place->x == control.left && place->y == control.top)) return;
  services_.MoveControlWindow(place->x, place->y);
  if (!waitForRepaint) return;
  steppingAside_ = true;
  PumpingWait(os_, kStepAsideRepaintMs);
  steppingAside_ = false;
}

void ControlWindow::PeriodicRePress() {
  if (!state_.hintOnly) run_.PeriodicRePress();
}

void ControlWindow::RandomPaceTick() { run_.RandomPaceTick(); }

void ControlWindow::ClearingTick() {
  const std::int64_t start = os_.NowMicros();
  run_.Tick();
  ticks_.Tick(start, os_.NowMicros());
}

void ControlWindow::RecordTicks() {
  const std::optional<TickSummary> s = ticks_.Summary();
  if (!s) return;
  const auto number = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(v, INT32_MAX));
  };
  state_.game.recorder.Add(
      FlightEvent{os_.NowMicros(),
                  FlightKind::kTicks,
                  {},
                  {s->ticks, number(s->medianPeriodUs), number(s->slowestPeriodUs), s->paceMs,
                   number(s->medianWorkUs), number(s->medianCellReadUs)}});
}

void ControlWindow::WritePaceText(std::string text) {
  state_.controls.SetText(Control::编辑框2, std::move(text));
  SyncPaceControls();
}

void ControlWindow::SetInstantPace() {
  WritePaceText("1");
  SettingChanged(KeptSetting::kPace);
}

void ControlWindow::SyncPaceControls() { lanxi::SyncPaceControls(state_.controls); }

void ControlWindow::SliderToPace(int position) {
  state_.controls.SetSliderPosition(position);
  WritePaceText(IntegerText(position));
  SettingChanged(KeptSetting::kPace);
}

void ControlWindow::OnPaceTyped(std::string text) {
  WritePaceText(std::move(text));
  SettingChanged(KeptSetting::kPace);
}

void ControlWindow::WarnRandomPace() {
  if (!state_.controls.Checked(Control::选择框3)) return;
  services_.MessageBox(kRandomPaceWarning, kMessageBoxCaption, kMbIconInformation | kMbTaskModal);
}

void ControlWindow::OnCheckBoxClicked(Control box) {
  if (box != Control::选择框1 && box != Control::选择框2 && box != Control::选择框3) return;
  state_.controls.SetChecked(box, !state_.controls.Checked(box));
  SettingChanged(box == Control::选择框1   ? KeptSetting::kStopWhenCleared
                 : box == Control::选择框2 ? KeptSetting::kKeepLinking
                                           : KeptSetting::kRandomPace);
  if (box == Control::选择框3) WarnRandomPace();
}

void ControlWindow::ToggleTestTimer() { run_.ToggleTestTimer(); }

void ControlWindow::OpenHelpWindow() { services_.OpenHelpWindow(); }

void ControlWindow::CaptureBoardButton() {
  CaptureBoard(os_, state_.game, state_.captureBitmap, state_.grid);
}

void ControlWindow::AnalyseBoardButton() { AnalyseBoard(state_.captureBitmap, state_.grid); }

}  // namespace lanxi
