// The control window's behaviour, apart from drawing it: the handlers of its controls and
// timers, the F4 clearing runs and the start-up steps after the window exists. The Win32
// window (control_window_win.cpp) shows the model and turns user actions into these calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "autoplay/auto_play.h"
#include "control/hotkey_forwarding.h"
#include "control/kept_settings_keeper.h"
#include "control/start_switches.h"
#include "control/window_texts.h"
#include "diagnosis/diagnosis.h"
#include "hint/hint_mode.h"
#include "os/event_loop.h"
#include "os/fine_clock.h"
#include "os/hand_seen.h"
#include "os/os.h"
#include "player/clearing_run.h"
#include "player/own_f4.h"
#include "record/tick_figures.h"
#include "state/program_state.h"

namespace lanxi {

// The start-up notice.
inline constexpr std::string_view kNoticeText = "此版本BUG还尚未发现若有任何bug请反馈给我们！！";
inline constexpr std::string_view kNoticeTitle = "2秒后阅读完毕自动消失";
inline constexpr int kNoticeTimeoutMs = 2000;
// The default title of a timed message box.
inline constexpr std::string_view kTimedMessageBoxTitle = "信息";

// The random-pace warning and the toolkit's own message box caption.
inline constexpr std::string_view kRandomPaceWarning =
    "此功能开启后会随机消除速度，但不赞成你开启本功能！";
inline constexpr std::string_view kMessageBoxCaption = "信息：";

// Message-box styles (MB_*).
inline constexpr std::uint32_t kMbOk = 0x0000;
inline constexpr std::uint32_t kMbIconInformation = 0x0040;
inline constexpr std::uint32_t kMbSystemModal = 0x1000;
inline constexpr std::uint32_t kMbTaskModal = 0x2000;

// The event-loop timer id of each of the window's timers.
constexpr int TimerId(Control timer) { return 1000 + static_cast<int>(timer); }

// F4 held by another program: the status says so and the registration is tried again on this
// event-loop timer until it succeeds.
inline constexpr int kHotkeyRetryTimerId = 2001;
inline constexpr int kHotkeyRetryMs = 3000;
inline constexpr std::string_view kCaptionF4Taken = "F4被其他程序占用，正在重试";
inline constexpr std::string_view kStatusF4Taken = "F4被占用，每3秒重试";
inline constexpr std::string_view kCaptionF4Ready = "F4已可用";

// After the user switches the automatic mode on, their hand is still on the mouse: moves in
// this time do not count as taking over.
inline constexpr std::int64_t kHandsOffGraceMs = 2000;

// What the handlers need of the window system beyond the model and the event loop.
class WindowServices {
 public:
  virtual ~WindowServices() = default;
  // A message box that closes itself after timeoutMs (0: a plain one); result less 1. An
  // empty title stands for kTimedMessageBoxTitle.
  virtual int TimedMessageBox(std::string_view text, std::uint32_t style, std::string_view title,
                              WindowHandle owner, int timeoutMs) = 0;
  // A plain, owner-less message box that waits for the user (the toolkit's own box).
  virtual void MessageBox(std::string_view text, std::string_view caption, std::uint32_t style) = 0;
  // RegisterHotKey on the control window; the hotkey's messages come back as
  // ToggleClearingRun(id, 0) through the receiving label.
  virtual bool RegisterHotKey(int id, std::uint32_t modifiers, std::uint32_t virtualKey) = 0;
  // Opens the help window, or brings the open one to the front.
  virtual void OpenHelpWindow() = 0;

  // The control window's outer rectangle on the screen; false without a window.
  virtual bool ControlWindowRect(ScreenRect* /*rect*/) { return false; }
  // Moves the control window's outer top-left corner there; its size and z-order stay.
  virtual void MoveControlWindow(std::int32_t /*x*/, std::int32_t /*y*/) {}
  // The work area of the monitor nearest to the rectangle; false when it cannot be had.
  virtual bool WorkArea(const ScreenRect& /*near*/, ScreenRect* /*area*/) { return false; }

  // Writes the diagnosis's folder and opens it in the file manager; the folder's path, or
  // empty when it could not be written.
  virtual std::string SaveDiagnosis(const Diagnosis& /*diagnosis*/) { return {}; }
};

// The status bar's text after 保存诊断信息.
inline constexpr std::string_view kStatusDiagnosisSaved = "诊断已保存：";
inline constexpr std::string_view kStatusDiagnosisFailed = "诊断信息无法保存";

// The status bar's words when a second start of lanxi.exe handed its switches over; the
// options it switched on follow.
inline constexpr std::string_view kStatusHandedOver = "再次启动已打开：";

// How long the game gets to paint the part of its window that the control window has left,
// before the board is read, in ms.
inline constexpr int kStepAsideRepaintMs = 200;

// Handlers run on the event-loop thread. The model may be written from any thread; period
// changes of the timers then reach the event-loop timers through a posted task.
//
// Made and destroyed on the event-loop thread; every other thread that writes the model must
// have ended before it is destroyed.
class ControlWindow final : public OwnF4 {
 public:
  // Binds itself to the model as its observer and arms 时钟2 and 时钟3 with their periods.
  // plans: where the clearing runs' boards are planned, and how long a run waits for a plan.
  ControlWindow(ProgramState& state, Os& os, EventLoop& loop, WindowServices& services,
                PlanSetup plans = {});
  ~ControlWindow() override;
  ControlWindow(const ControlWindow&) = delete;
  ControlWindow& operator=(const ControlWindow&) = delete;

  // The view's hook: told of every model change, on whichever thread made it. Program writes
  // of 编辑框2 come here too; the view shows them without raising its own text-changed event.
  void SetViewObserver(ControlModel::Observer observer);

  // Told of each setting the player changes (not of the program's own writes, nor of what a
  // second start hands over), on the event-loop thread.
  void SetSettingsObserver(std::function<void(KeptSetting)> observer);
  // The player moved the window (the end of a drag or of a keyboard move).
  void OnWindowMovedByUser();
  // A second start's switches: each option it names is switched on as the menu would, unless
  // it is on already, and the status bar says which it named.
  void TakeHandedSwitches(const StartSwitches& switches);

  // The handles of the window and of 标签1, the hotkey's receiver; the view gives them before
  // OnCreated.
  void SetWindowHandles(WindowHandle window, WindowHandle receiver);

  // --- events ---
  void OnCreated();                              // the timed notice, then F4 as hotkey
  int ToggleClearingRun(int first, int second);  // 标签1's notification
  void PeriodicRePress();                        // 时钟2
  void RandomPaceTick();                         // 时钟3
  void ClearingTick();                           // 时钟1
  void SetInstantPace();                         // 按钮3
  void SyncPaceControls();                       // 编辑框2 text changed
  void SliderToPace(int position);               // 滑块条1 moved by the user
  void WarnRandomPace();                         // 选择框3 clicked
  void ToggleTestTimer();                        // 按钮7
  void OpenHelpWindow();                         // 按钮6
  void CaptureBoardButton();                     // 按钮1
  void AnalyseBoardButton();                     // 按钮2
  void ToggleAutoPlay();                         // 按钮4
  // The system menu's 保存诊断信息: the diagnosis's folder is written and opened, and the
  // status bar says where it is. programVersion: the version the report names.
  void SaveDiagnosis(std::string_view programVersion);
  // The system menu's 整盘规划（减少重组）; gives whether it is now on.
  bool TogglePlanBoards();
  bool PlansBoards() const { return state_.planBoards; }
  // The system menu's 后台模式（不占用鼠标）; gives whether it is now on. A run takes it up at
  // its next read of the board; 透明标签1 says at once how the clicks are now made.
  bool ToggleBackgroundMode();
  bool InBackgroundMode() const { return state_.game.BackgroundMode(); }
  // The system menu's 只提示（不点击）; gives whether it is now on. On, F4 shows or hides the
  // hint instead of a run, and the automatic mode cannot be switched on; switching it on stops
  // a run and the automatic mode, switching it off hides the hint.
  bool ToggleHintOnly();
  bool HintOnly() const { return state_.hintOnly; }
  const HintMode& hint() const { return hint_; }
  // The system menu's options that are on, for the status bar.
  OptionsInForce Options() const { return {PlansBoards(), InBackgroundMode(), HintOnly()}; }
  // Real mouse input of the user (a move or a button, not this program's own): during a run,
  // or while the player would start one, the run stops and stays stopped until the user's F4.
  // Not in background mode, where the player never takes the mouse. `seen` goes into the
  // timeline.
  void OnUserMouseInput(const HandSeen& seen);

  // Ends the automatic mode's worker and waits for it, serving the window meanwhile; the
  // shared state may be released once this returns.
  void EndAutoPlay(const std::function<void()>& serveMessages);

  // The user typed into 编辑框2 (the view has already filtered the characters).
  void OnPaceTyped(std::string text);
  // A check box clicked by the user: the mark is toggled, then its handler runs.
  void OnCheckBoxClicked(Control box);

  int hotkeyId() const { return hotkeyId_; }
  // Whether the window's WM_HOTKEY with this id goes on to 标签1 (SendMessageW(标签1,
  // kHotkeyForwardMessage, id, 0), whose handler calls ToggleClearingRun(id, 0)).
  bool ForwardsHotkey(std::uintptr_t id) const { return IsForwardedHotkey(hotkeys_, id); }
  const HotkeyForwarding& hotkeyForwarding() const { return hotkeys_; }

  // --- OwnF4: the re-press, the automatic mode and the reshuffle reach the run through here ---
  std::uint64_t PostToggle() override;
  std::uint64_t PostStop(RunStop why) override;
  std::uint64_t PostPause(RunPause why) override;
  bool UserTookOver() const override { return userTookOver_.load(); }
  RunSignal& Run() override { return state_.run; }
  // How many own toggles were posted so far (the figures of a run).
  int OwnTogglesPosted() const { return ownTogglesPosted_.load(); }

 private:
  void OnModelChange(Control c, Change what);
  void SettingChanged(KeptSetting setting);
  // The options' switches without telling the settings' observer.
  bool SwitchPlanBoards();
  bool SwitchBackgroundMode();
  bool SwitchHintOnly();
  // Brings the event-loop timer in step with the model's period (event-loop thread only).
  void ApplyTimerPeriod(Control timer);
  std::function<void()> TimerHandler(Control timer);
  // The ticks of the run whose timer just stopped, into the timeline.
  void RecordTicks();
  // A program write of 编辑框2, with the text-changed event that it raises.
  void WritePaceText(std::string text);
  // Moves the control window beside the game when it lies over the game's board; with
  // waitForRepaint, then serves events while the game paints what it uncovered.
  void StepAside(bool waitForRepaint);
  // F4's toggle, the user's or the player's own: a start first steps aside.
  void ToggleRun(bool isHotkey);
  // The player's own F4, on the event-loop thread: the hotkey's toggle unless the user has
  // taken over.
  void OwnToggle();
  // Posts a request to the run; its ticket is answered once it has run.
  std::uint64_t PostRequest(std::function<void()> request);
  void RetryHotkeyRegistration();
  // F4 in hint mode: showing the hint first steps aside, as a run's start does.
  void ToggleHint();

  ProgramState& state_;
  Os& os_;
  EventLoop& loop_;
  WindowServices& services_;
  int hotkeyId_ = 0;
  bool steppingAside_ = false;  // in StepAside's wait for the game's repaint
  bool retryingHotkey_ = false;
  HotkeyForwarding hotkeys_;
  WindowHandle window_ = 0;
  WindowHandle receiver_ = 0;
  std::atomic<bool> userTookOver_{false};
  std::atomic<int> ownTogglesPosted_{0};
  std::mutex postMutex_;                  // tickets are answered in the order of their posts
  std::int64_t handsOffUntilMicros_ = 0;  // the grace after the automatic mode is switched on
  ClearingRun run_;
  HintMode hint_;
  // The period each event-loop timer was last armed with (timer index by Control).
  std::int32_t armedPeriod_[kControlCount] = {};
  FineClockHold runClock_;  // while 时钟1 is armed
  TickFigures ticks_;       // 时钟1's ticks of the run that goes, or went last
  // Posted timer updates find out through this whether the window still exists.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  mutable std::mutex viewMutex_;
  ControlModel::Observer view_;
  AutoPlaySwitch autoPlay_;
  std::function<void(KeptSetting)> settingsObserver_;
};

}  // namespace lanxi
