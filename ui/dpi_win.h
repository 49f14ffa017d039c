// DPI helpers that also run on systems older than the per-monitor DPI API (looked up by name).
#pragma once

#include <windows.h>

namespace lanxi {

inline constexpr UINT kDesignDpi = 96;  // the window layouts are given at 100 % scaling

UINT DpiOfWindow(HWND window);
inline int ScaleForDpi(int designPixels, UINT dpi) {
  return ::MulDiv(designPixels, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}
// The system's message-box font at this DPI (it shows Chinese on every language of Windows).
HFONT CreateMessageFont(UINT dpi);
// The control window's font: 9-point SimSun where it is installed, else the message-box font
// (Microsoft YaHei UI 9 points on Chinese Windows). points: a smaller size for one control's
// text, the message font shrunk in the same proportion.
HFONT CreateControlFont(UINT dpi, int points = 9);

}  // namespace lanxi
