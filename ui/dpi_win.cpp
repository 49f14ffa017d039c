/*
 * Finds the DPI a window is shown at and makes fonts sized for it. Functions that older Windows
 * lacks are looked up by name in user32.dll, once for each, and a system-wide value takes over
 * when the lookup or the call fails. A font handle returned from here belongs to the caller, who
 * frees it with DeleteObject.
 */
#include "ui/dpi_win.h"

namespace lanxi {

namespace {
template <typename F>
F User32Function(const char* name) {
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  if (!user32) return nullptr;
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(::GetProcAddress(user32, name)));
}

UINT ScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ::ReleaseDC(nullptr, screen);
  // Falls back to 96 so that the result is never 0: CreateMessageFont divides by it.
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}
}  // namespace

UINT DpiOfWindow(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  if (getDpiForWindow && window) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi > 0) return dpi;
  }
  return ScreenDpi();
}

HFONT CreateMessageFont(UINT dpi) {
  using ParametersForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
  static const auto parametersForDpi =
      User32Function<ParametersForDpiFn>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  bool ok = false;
  if (parametersForDpi) {
    ok = parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi) != FALSE;
  }
  if (!ok) {
    ok = ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) != FALSE;
    // A height of -12 read at a system DPI of 96 becomes -18 for a window at 144.
    if (ok) {
      // Metrics of the system DPI: bring the height to the window's own DPI.
      metrics.lfMessageFont.lfHeight = ::MulDiv(
          metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(ScreenDpi()));
    }
  }
  if (!ok) {
    LOGFONTW font{};
    font.lfHeight = -ScaleForDpi(12, dpi);
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(font.lfFaceName, L"Microsoft YaHei UI", LF_FACESIZE);
    return ::CreateFontIndirectW(&font);
  }
  return ::CreateFontIndirectW(&metrics.lfMessageFont);
}

namespace {
int CALLBACK NoteFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Zero ends the enumeration: one match is enough.
  return 0;
}

bool FontInstalled(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  HDC screen = ::GetDC(nullptr);
  if (screen) {
    ::EnumFontFamiliesExW(screen, &wanted, &NoteFontFound, reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, screen);
  }
  return found;
}
}  // namespace

HFONT CreateControlFont(UINT dpi, int points) {
  static const bool haveSimSun = FontInstalled(L"SimSun");
  if (!haveSimSun) {
    HFONT message = CreateMessageFont(dpi);
    LOGFONTW font{};
    // Here the message font, or null, goes back as it is; past this line it has only served as the
    // model for the smaller font and is deleted.
    if (points == 9 || !message || !::GetObjectW(message, sizeof(font), &font)) return message;
    ::DeleteObject(message);
    font.lfHeight = ::MulDiv(font.lfHeight, points, 9);  // the message font is 9 points
    return ::CreateFontIndirectW(&font);
  }
  LOGFONTW font{};
  // A negative height means character height, not cell height: 9 points give -12 at 96 DPI and -18
  // at 144.
  font.lfHeight = -::MulDiv(points, static_cast<int>(dpi), 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = GB2312_CHARSET;
  font.lfQuality = CLEARTYPE_QUALITY;
  lstrcpynW(font.lfFaceName, L"SimSun", LF_FACESIZE);
  return ::CreateFontIndirectW(&font);
}

}  // namespace lanxi
