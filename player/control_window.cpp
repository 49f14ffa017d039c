#include "player/control_window.h"

#include <optional>
#include <utility>

#include "base/text_conversions.h"
#include "board/board_capture.h"
#include "game/game_profile.h"
#include "input/input_primitives.h"
#include "player/control_placement.h"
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
      run_(state, os, std::move(plans)),
      autoPlay_(os, state.game, state.controls) {
  state_.controls.SetObserver([this](Control c, Change what) { OnModelChange(c, what); });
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
  for (Control timer : kTimers)
    if (armedPeriod_[Slot(timer)] != 0) loop_.SetTimer(TimerId(timer), 0, nullptr);
}

void ControlWindow::ToggleAutoPlay() { autoPlay_.ToggleAutoPlay(); }

bool ControlWindow::TogglePlanBoards() {
  state_.planBoards = !state_.planBoards;
  return state_.planBoards;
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
}

int ControlWindow::ToggleClearingRun(int first, int /*second*/) {
  const bool isHotkey = first == hotkeyId_;
  if (isHotkey && state_.controls.Period(Control::时钟1) == 0) {
    // An F4 that comes while the window steps aside for the last one would start the run
    // that the last one is about to start, and the last one would then stop it.
    if (steppingAside_) return 0;
    StepAside(true);
  }
  run_.Toggle(isHotkey);
  return 0;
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

void ControlWindow::PeriodicRePress() { run_.PeriodicRePress(); }

void ControlWindow::RandomPaceTick() { run_.RandomPaceTick(); }

void ControlWindow::ClearingTick() { run_.Tick(); }

void ControlWindow::WritePaceText(std::string text) {
  state_.controls.SetText(Control::编辑框2, std::move(text));
  SyncPaceControls();
}

void ControlWindow::SetInstantPace() { WritePaceText("1"); }

void ControlWindow::SyncPaceControls() { lanxi::SyncPaceControls(state_.controls); }

void ControlWindow::SliderToPace(int position) {
  state_.controls.SetSliderPosition(position);
  WritePaceText(IntegerText(position));
}

void ControlWindow::OnPaceTyped(std::string text) { WritePaceText(std::move(text)); }

void ControlWindow::WarnRandomPace() {
  if (!state_.controls.Checked(Control::选择框3)) return;
  services_.MessageBox(kRandomPaceWarning, kMessageBoxCaption, kMbIconInformation | kMbTaskModal);
}

void ControlWindow::OnCheckBoxClicked(Control box) {
  if (box != Control::选择框1 && box != Control::选择框2 && box != Control::选择框3) return;
  state_.controls.SetChecked(box, !state_.controls.Checked(box));
  if (box == Control::选择框3) WarnRandomPace();
}

void ControlWindow::ToggleTestTimer() {
  ControlModel& controls = state_.controls;
  controls.SetPeriod(Control::时钟1, controls.Period(Control::时钟1) == 0 ? 1000 : 0);
}

void ControlWindow::OpenHelpWindow() { services_.OpenHelpWindow(); }

void ControlWindow::CaptureBoardButton() {
  CaptureBoard(os_, state_.game, state_.captureBitmap, state_.grid);
}

void ControlWindow::AnalyseBoardButton() { AnalyseBoard(state_.captureBitmap, state_.grid); }

}  // namespace lanxi
