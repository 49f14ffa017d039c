// The hint's marks on Win32: a popup of the program's own over the game, layered, transparent
// to the mouse, never activated, kept out of the taskbar and topmost. It spans the area it is
// given and paints all but the marks in its colour key, which the system leaves out: only the
// marks show.
// (A window region instead left the rest black under Wine, whose layered windows shape
// themselves from the colour key alone.)
#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "os/os.h"

namespace lanxi {

inline constexpr DWORD kMarksOverlayExStyle =
    WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
inline constexpr COLORREF kMarksFrameColour = RGB(0xFF, 0x30, 0x30);
inline constexpr COLORREF kMarksPathColour = RGB(0xFF, 0xE0, 0x00);

class WinMarksOverlay final : public MarksOverlay {
 public:
  WinMarksOverlay() = default;
  ~WinMarksOverlay() override;
  WinMarksOverlay(const WinMarksOverlay&) = delete;
  WinMarksOverlay& operator=(const WinMarksOverlay&) = delete;

  void Show(const ScreenRect& area, std::span<const ScreenRect> frames,
            std::span<const ScreenRect> path) override;
  void Hide() override;
  HWND hwnd() const { return hwnd_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool Create();
  void Paint(HDC dc) const;

  HWND hwnd_ = nullptr;
  RECT bounds_{};             // on the screen
  std::vector<RECT> frames_;  // in the window's own coordinates
  std::vector<RECT> path_;
};

}  // namespace lanxi
