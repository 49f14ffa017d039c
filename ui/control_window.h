// The control window's behaviour, apart from drawing it: the handlers of its controls and
// timers, the F4 clearing runs and the start-up steps after the window exists. The Win32
// window (control_window_win.cpp) shows the model and turns user actions into these calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "os/event_loop.h"
#include "os/os.h"
#include "ui/program_state.h"

namespace lanxi {

// What the handlers need of the window system beyond the model and the event loop.
class WindowServices {
 public:
  virtual ~WindowServices() = default;
  // A message box that closes itself after timeoutMs (0: a plain one); result less 1.
  virtual int TimedMessageBox(std::string_view text, std::uint32_t style, std::string_view title,
                              WindowHandle owner, int timeoutMs) = 0;
  // A plain, owner-less message box that waits for the user (the toolkit's own box).
  virtual void MessageBox(std::string_view text, std::string_view caption, std::uint32_t style) = 0;
  // RegisterHotKey on the control window; the hotkey's messages come back as
  // ToggleClearingRun(id, 0) through the receiving label.
  virtual bool RegisterHotKey(int id, std::uint32_t modifiers, std::uint32_t virtualKey) = 0;
  // Opens the help window, or brings the open one to the front.
  virtual void OpenHelpWindow() = 0;
};

class ControlWindow {
 public:
  ControlWindow(ProgramState& state, Os& os, EventLoop& loop, WindowServices& services);

  // The view's hook: told of every model change, on whichever thread made it.
  void SetViewObserver(ControlModel::Observer observer);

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

  // The user typed into 编辑框2 (the view has already filtered the characters).
  void OnPaceTyped(std::string text);
  // A check box clicked by the user: the mark is toggled, then its handler runs.
  void OnCheckBoxClicked(Control box);

  int hotkeyId() const { return hotkeyId_; }

 private:
  ProgramState& state_;
  Os& os_;
  EventLoop& loop_;
  WindowServices& services_;
  int hotkeyId_ = 0;
  std::uint32_t randomState_ = 1;
  ControlModel::Observer view_;
};

}  // namespace lanxi
