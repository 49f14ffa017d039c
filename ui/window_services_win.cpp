#include "ui/window_services_win.h"

#include <string>
#include <string_view>
#include <utility>

#include "os/os_win.h"
#include "os/win_text.h"
#include "ui/diagnosis_folder_win.h"

namespace lanxi {

namespace {
using MessageBoxTimeoutFn = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT, WORD, DWORD);
using MessageBoxFn = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);

// A user32 function looked up by name at its first use. One that the system lacks ends the
// program with a message that names the library and the function.
template <typename F>
F BindUser32(const char* name) {
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  if (!user32) user32 = ::LoadLibraryW(L"user32.dll");
  FARPROC found = user32 ? ::GetProcAddress(user32, name) : nullptr;
  if (!found) {
    const std::wstring message =
        L"在 user32.dll 中找不到函数 " + Widen(name) + L"，澜犀连连看无法继续运行。";
    ::FatalAppExitW(0, message.c_str());
  }
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(found));
}
// Wine's MessageBoxTimeoutW ignores its timeout. A thread timer, served by the box's own
// modal loop, closes a box that is still open a little after its time, as the timeout would.
struct OpenTimedBox {
  std::wstring title;
  UINT_PTR timer = 0;
};
thread_local OpenTimedBox* openTimedBox = nullptr;
constexpr int kMessageBoxTimedOut = 32000;  // what MessageBoxTimeoutW returns on its timeout

BOOL CALLBACK CloseIfTimedBox(HWND window, LPARAM title) {
  wchar_t cls[16] = {};
  ::GetClassNameW(window, cls, 16);
  if (std::wstring_view(cls) != L"#32770") return TRUE;  // the dialog class of message boxes
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), length + 1)));
  if (text != *reinterpret_cast<const std::wstring*>(title)) return TRUE;
  ::EndDialog(window, kMessageBoxTimedOut);
  return FALSE;
}

void CALLBACK CloseTimedBox(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  if (!openTimedBox || openTimedBox->timer != timer) return;
  ::EnumThreadWindows(::GetCurrentThreadId(), &CloseIfTimedBox,
                      reinterpret_cast<LPARAM>(&openTimedBox->title));
}
}  // namespace

int WinWindowServices::TimedMessageBox(std::string_view text, std::uint32_t style,
                                       std::string_view title, WindowHandle owner, int timeoutMs) {
  const std::wstring wideText = Widen(text);
  const std::wstring wideTitle = Widen(title.empty() ? kTimedMessageBoxTitle : title);
  int result = 0;
  if (timeoutMs != 0) {
    static const auto messageBoxTimeout = BindUser32<MessageBoxTimeoutFn>("MessageBoxTimeoutW");
    OpenTimedBox box{wideTitle, 0};
    OpenTimedBox* const outer = std::exchange(openTimedBox, &box);
    box.timer = ::SetTimer(nullptr, 0, static_cast<UINT>(timeoutMs) + 100, &CloseTimedBox);
    result = messageBoxTimeout(ToHwnd(owner), wideText.c_str(), wideTitle.c_str(), style, 0,
                               static_cast<DWORD>(timeoutMs));
    if (box.timer) ::KillTimer(nullptr, box.timer);
    openTimedBox = outer;
  } else {
    static const auto messageBox = BindUser32<MessageBoxFn>("MessageBoxW");
    result = messageBox(ToHwnd(owner), wideText.c_str(), wideTitle.c_str(), style);
  }
  return result - 1;
}

void WinWindowServices::MessageBox(std::string_view text, std::string_view caption,
                                   std::uint32_t style) {
  if (!(style & MB_SYSTEMMODAL)) style |= MB_TASKMODAL;
  const std::wstring wideText = Widen(text);
  const std::wstring wideCaption = Widen(caption.empty() ? kMessageBoxCaption : caption);
  static const auto messageBox = BindUser32<MessageBoxFn>("MessageBoxW");
  messageBox(nullptr, wideText.c_str(), wideCaption.c_str(), style);
}

bool WinWindowServices::RegisterHotKey(int id, std::uint32_t modifiers, std::uint32_t virtualKey) {
  return controlWindow_ && ::RegisterHotKey(controlWindow_, id, modifiers, virtualKey) != FALSE;
}

void WinWindowServices::OpenHelpWindow() { help_.Open(); }

bool WinWindowServices::ControlWindowRect(ScreenRect* rect) {
  RECT r{};
  if (!controlWindow_ || !::GetWindowRect(controlWindow_, &r)) return false;
  *rect = ScreenRect{r.left, r.top, r.right, r.bottom};
  return true;
}

void WinWindowServices::MoveControlWindow(std::int32_t x, std::int32_t y) {
  if (!controlWindow_) return;
  ::SetWindowPos(controlWindow_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool WinWindowServices::WorkArea(const ScreenRect& nearRect, ScreenRect* area) {
  const RECT r{nearRect.left, nearRect.top, nearRect.right, nearRect.bottom};
  const HMONITOR monitor = ::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!monitor || !::GetMonitorInfoW(monitor, &info)) return false;
  *area = ScreenRect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
  return true;
}

std::string WinWindowServices::SaveDiagnosis(const Diagnosis& diagnosis) {
  const std::wstring folder = WriteDiagnosisFolder(diagnosis);
  if (folder.empty()) return {};
  OpenInFileManager(folder);
  return Narrow(folder);
}

}  // namespace lanxi
