// What WinOs tells a diagnosis about the system: its version, a window's DPI facts and the
// local time. Functions newer than Windows 7 are looked up at run time.
#include <windows.h>

#include <string>

#include "os/os_win.h"
#include "os/win_handles.h"

namespace lanxi {

namespace {

template <typename Fn>
Fn Lookup(const wchar_t* module, const char* name) {
  const HMODULE handle = ::GetModuleHandleW(module);
  return handle ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(handle, name)))
                : nullptr;
}

// shcore.dll is not loaded by the program otherwise; only from the system folder. Kept for the
// rest of the process, as the system's own DLLs are.
HMODULE Shcore() {
  static const HMODULE module =
      ::LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module;
}

std::string AwarenessWords(HWND window) {
  using WindowContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
  using AwarenessFn = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
  using EqualFn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
  static const auto windowContext =
      Lookup<WindowContextFn>(L"user32.dll", "GetWindowDpiAwarenessContext");
  static const auto awareness =
      Lookup<AwarenessFn>(L"user32.dll", "GetAwarenessFromDpiAwarenessContext");
  static const auto equal = Lookup<EqualFn>(L"user32.dll", "AreDpiAwarenessContextsEqual");
  if (!windowContext || !awareness) return "unknown (no per-window awareness before Windows 10)";
  const DPI_AWARENESS_CONTEXT context = windowContext(window);
  if (!context) return "unknown";
  if (equal && equal(context, DPI_AWARENESS_CONTEXT_UNAWARE_GDISCALED))
    return "unaware, GDI-scaled";
  if (equal && equal(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return "per-monitor v2";
  switch (awareness(context)) {
    case DPI_AWARENESS_UNAWARE:
      return "unaware";
    case DPI_AWARENESS_SYSTEM_AWARE:
      return "system";
    case DPI_AWARENESS_PER_MONITOR_AWARE:
      return "per-monitor";
    default:
      return "unknown";
  }
}

}  // namespace

std::string WinOs::SystemVersion() {
  // GetVersionEx answers what the manifest lets it; the kernel's own call tells the truth.
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  using WineVersionFn = const char*(CDECL*)();
  std::string text;
  if (const auto rtlGetVersion = Lookup<RtlGetVersionFn>(L"ntdll.dll", "RtlGetVersion")) {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (rtlGetVersion(&info) == 0) {
      text = "Windows " + std::to_string(info.dwMajorVersion) + "." +
             std::to_string(info.dwMinorVersion) + " build " + std::to_string(info.dwBuildNumber);
    }
  }
  if (const auto wineVersion = Lookup<WineVersionFn>(L"ntdll.dll", "wine_get_version")) {
    text += std::string(text.empty() ? "" : " ") + "(Wine " + wineVersion() + ")";
  }
  return text;
}

WindowDpi WinOs::DpiFactsOf(WindowHandle window) {
  using DpiForWindowFn = UINT(WINAPI*)(HWND);
  using DpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto dpiForWindow = Lookup<DpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
  WindowDpi facts;
  const HWND hwnd = ToHwnd(window);
  if (window == 0 || !::IsWindow(hwnd)) return facts;
  facts.awareness = AwarenessWords(hwnd);
  if (dpiForWindow) facts.windowDpi = dpiForWindow(hwnd);
  const HMODULE shcore = Shcore();
  const auto dpiForMonitor =
      shcore ? reinterpret_cast<DpiForMonitorFn>(
                   reinterpret_cast<void (*)()>(::GetProcAddress(shcore, "GetDpiForMonitor")))
             : nullptr;
  UINT x = 0;
  UINT y = 0;
  if (dpiForMonitor &&
      SUCCEEDED(dpiForMonitor(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), 0, &x, &y))) {
    facts.monitorDpi = x;  // 0: MDT_EFFECTIVE_DPI, the scaling the user chose
  } else if (const WindowDc screen = WindowDc::Screen(); screen.get()) {
    facts.monitorDpi = static_cast<std::uint32_t>(::GetDeviceCaps(screen.get(), LOGPIXELSX));
  }
  return facts;
}

LocalTime WinOs::LocalNow() {
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

}  // namespace lanxi
