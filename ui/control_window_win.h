// The control window "澜犀连连看" on Win32: native controls at their designed places that show
// the control model and turn the user's actions into ControlWindow calls.
#pragma once

// <windows.h> comes before its companions.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <array>
#include <atomic>
#include <functional>
#include <optional>

#include "control/start_switches.h"
#include "control/window_layout.h"
#include "os/win_handles.h"
#include "state/control_model.h"
#include "ui/window_services_win.h"

namespace lanxi {

class ControlWindowView {
 public:
  // onDestroyed runs when the window is being destroyed (the program's work must stop).
  ControlWindowView(ControlWindow& control, ControlModel& model, WinWindowServices& services,
                    std::function<void()> onDestroyed);
  ~ControlWindowView();
  ControlWindowView(const ControlWindowView&) = delete;
  ControlWindowView& operator=(const ControlWindowView&) = delete;

  // Creates and shows the window, at its designed place or at the given outer top-left corner;
  // false when it cannot be created.
  bool Create(HINSTANCE instance, int showCommand, std::optional<POINT> place = std::nullopt);
  HWND hwnd() const { return hwnd_; }
  HWND control(Control c) const { return controls_[static_cast<int>(c)]; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PaceEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self);
  static LRESULT CALLBACK ReceiverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self);

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  bool OnCreate();
  void OnCommand(int id, int code);
  void OnSliderScroll(int code);
  LRESULT OnCtlColorStatic(HDC dc, HWND control);
  void OnHotKey(WPARAM id);
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  void OnDestroy();
  // A second start's WM_COPYDATA: checked, then taken up after the sender has its answer.
  LRESULT OnCopyData(WPARAM wParam, LPARAM lParam);
  void TakeHandOver(const StartSwitches& switches);
  // The menu's check marks as the options stand.
  void ShowMenuChecks();

  void CreateControls();
  // The system menu's checkable options 整盘规划（减少重组）, 后台模式（不占用鼠标） and
  // 只提示（不点击）, their check marks, and its 保存诊断信息.
  void AddMenuOptions();
  void ShowMenuCheck(UINT command, bool on);
  // A click on the status bar: the panel of the options opens the system menu there.
  void OnStatusBarClick(const NMMOUSE& click);
  // The font of the control's text: the window's, or the one a point smaller.
  HFONT FontFor(const ControlPlace& place) const;
  void Layout();
  void ApplyAll();
  // Told of every model change on the thread that made it; applied here or posted here.
  void OnModelChanged(Control c, Change what);
  void Apply(Control c, Change what);
  void ApplyText(Control c);
  // The status bar's first panel: the program's name, or the session's tally in the fullest
  // of its forms that fits the panel.
  void ApplyTally();
  bool IsTransparentLabel(HWND control) const;

  ControlWindow& control_;
  ControlModel& model_;
  WinWindowServices& services_;
  std::function<void()> onDestroyed_;
  HINSTANCE instance_ = nullptr;
  HWND hwnd_ = nullptr;
  std::atomic<HWND> postTarget_{nullptr};  // hwnd_ as other threads may see it
  DWORD threadId_ = 0;
  UINT dpi_ = 96;
  FontObject font_;
  FontObject smallFont_;  // a point smaller, for a label whose text needs it
  std::array<HWND, kControlCount> controls_{};
  bool counted_ = false;   // among the program's open windows
  bool applying_ = false;  // program writes of 编辑框2 raise no EN_CHANGE into the handlers
  std::optional<StartSwitches> handedOver_;  // checked, to be taken up by kHandOver
};

}  // namespace lanxi
