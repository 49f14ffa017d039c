// What the control window's handlers need of Win32 beyond the model and the event loop:
// message boxes, the F4 hotkey on the control window, the help window, moving the control
// window aside, and writing a diagnosis's folder.
#pragma once

#include <windows.h>
#undef MessageBox  // the interface's own name, not the W/A macro: include this before
                   // ui/control_window.h wherever <windows.h> is in play

#include "control/control_window.h"
#include "ui/help_window_win.h"

namespace lanxi {

class WinWindowServices final : public WindowServices {
 public:
  explicit WinWindowServices(HINSTANCE instance) : help_(instance) {}

  // The window that owns the hotkeys; set once it exists.
  void SetControlWindow(HWND window) { controlWindow_ = window; }
  HWND helpWindow() const { return help_.hwnd(); }

  int TimedMessageBox(std::string_view text, std::uint32_t style, std::string_view title,
                      WindowHandle owner, int timeoutMs) override;
  void MessageBox(std::string_view text, std::string_view caption, std::uint32_t style) override;
  bool RegisterHotKey(int id, std::uint32_t modifiers, std::uint32_t virtualKey) override;
  void OpenHelpWindow() override;
  bool ControlWindowRect(ScreenRect* rect) override;
  void MoveControlWindow(std::int32_t x, std::int32_t y) override;
  bool WorkArea(const ScreenRect& nearRect, ScreenRect* area) override;
  std::string SaveDiagnosis(const Diagnosis& diagnosis) override;

 private:
  HWND controlWindow_ = nullptr;
  HelpWindow help_;
};

}  // namespace lanxi
