/*
 * Finds, reads and works other processes' windows through Win32 calls. Messages that need an
 * answer go through SendTo, which gives up after a time limit, while control clicks and closing
 * are posted and return before they take effect. Callers therefore poll for the effect with
 * WaitUntil, which keeps this thread's messages flowing. Child controls are copied out as a
 * snapshot, so a later change shows only in a new lookup.
 */
#include "tests/e2e/support/desktop.h"

#include <utility>

#include "os/win_text.h"
#include "tests/e2e/support/programs.h"

namespace lanxi::e2e {

namespace {
constexpr UINT kCrossProcessTimeoutMs = 3000;

void ServeMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// Cuts a title at 511 characters, the last place being the terminator's; a failed read gives an
// empty string.
std::wstring StoredText(HWND window) {
  wchar_t text[512] = {};
  const int length = ::InternalGetWindowText(window, text, 512);
  return std::wstring(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

struct FindRequest {
  const std::wstring* title;
  DWORD processId;
  HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM param) {
  auto* request = reinterpret_cast<FindRequest*>(param);
  if (request->processId != 0) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != request->processId) return TRUE;
  }
  // Compares the stored text, so a window whose thread is busy cannot stall the enumeration.
  if (StoredText(window) != *request->title) return TRUE;
  request->found = window;
  return FALSE;
}
}  // namespace

// The condition is tested before the deadline, so it runs at least once even with a timeout of 0.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs) {
  const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  for (;;) {
    if (condition()) return true;
    if (::GetTickCount64() >= end) return false;
    // Drained first, since the wait below wakes only for messages that arrive after the queue was
    // last looked at. Such a message ends the wait early, so polls can come closer together than
    // pollMs.
    ServeMessages();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(pollMs), QS_ALLINPUT);
  }
}

HWND FindTopLevel(const std::wstring& title, DWORD processId) {
  FindRequest request{&title, processId, nullptr};
  ::EnumWindows(&MatchTopLevel, reinterpret_cast<LPARAM>(&request));
  return request.found;
}

HWND WaitForWindow(const std::wstring& title, int timeoutMs, DWORD processId) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindTopLevel(title, processId)) != nullptr; }, timeoutMs);
  return found;
}

// An unanswered message leaves the result at 0, which a caller cannot tell from a real answer of
// 0.
LRESULT SendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kCrossProcessTimeoutMs,
                        &result);
  return static_cast<LRESULT>(result);
}

std::string WindowText(HWND window) {
  const auto length = static_cast<int>(SendTo(window, WM_GETTEXTLENGTH));
  if (length <= 0) return {};
  // WM_GETTEXT counts the terminator in the size it is given but not in the length it returns: 2
  // characters need a buffer of 3, cut back to 2 afterwards.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto got = static_cast<int>(
      SendTo(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return Narrow(text);
}

std::string StoredWindowText(HWND window) { return Narrow(StoredText(window)); }

std::vector<ChildControl> ChildControls(HWND parent) {
  std::vector<ChildControl> children;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ChildControl c;
    c.hwnd = child;
    c.id = ::GetDlgCtrlID(child);
    wchar_t cls[128] = {};
    ::GetClassNameW(child, cls, 128);
    c.className = cls;
    c.text = WindowText(child);
    ::GetWindowRect(child, &c.place);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&c.place), 2);
    c.style = static_cast<DWORD>(::GetWindowLongW(child, GWL_STYLE));
    c.enabled = ::IsWindowEnabled(child) != FALSE;
    children.push_back(std::move(c));
  }
  return children;
}

std::optional<ChildControl> FindChild(HWND parent, const std::wstring& className,
                                      const std::string& text) {
  for (ChildControl& c : ChildControls(parent)) {
    // Window class names ignore case; the text must match exactly.
    if (::lstrcmpiW(c.className.c_str(), className.c_str()) == 0 && c.text == text) return c;
  }
  return std::nullopt;
}

std::optional<ChildControl> FindChildAt(HWND parent, const std::wstring& className,
                                        const RECT& place) {
  for (ChildControl& c : ChildControls(parent)) {
    if (::lstrcmpiW(c.className.c_str(), className.c_str()) == 0 && ::EqualRect(&c.place, &place)) {
      return c;
    }
  }
  return std::nullopt;
}

void ClickControl(HWND control) { ::PostMessageW(control, BM_CLICK, 0, 0); }

void ClickAt(POINT screen) {
  const int vx = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int vy = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int vw = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int vh = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // Rounds up so that the system's scaling back lands on the same pixel: 100 of 1920 gives 3414,
  // which maps back to 100.02, while 3413 would give 99.99 and hit pixel 99. The product is 64-bit
  // because 32768 * 65536 already overflows an int.
  auto normalise = [](int p, int origin, int extent) {
    return static_cast<LONG>((static_cast<long long>(p - origin) * 65536 + extent - 1) / extent);
  };
  INPUT inputs[2] = {};
  // VIRTUALDESK spreads the absolute range over all monitors, matching the extents above; the
  // origin can be negative.
  const DWORD at = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  for (INPUT& in : inputs) {
    in.type = INPUT_MOUSE;
    in.mi.dx = normalise(screen.x, vx, vw);
    in.mi.dy = normalise(screen.y, vy, vh);
  }
  // Press and release both carry the position and go in one SendInput call, so no other input
  // comes between them.
  inputs[0].mi.dwFlags = at | MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = at | MOUSEEVENTF_LEFTUP;
  ::SendInput(2, inputs, sizeof(INPUT));
}

void PressAndReleaseKey(WORD virtualKey) {
  INPUT inputs[2] = {};
  for (INPUT& in : inputs) {
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = virtualKey;
    in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  }
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(2, inputs, sizeof(INPUT));
}

void TypeText(const std::wstring& text) {
  for (wchar_t ch : text) {
    INPUT inputs[2] = {};
    for (INPUT& in : inputs) {
      in.type = INPUT_KEYBOARD;
      // One UTF-16 unit per press, with wVk left at 0 as KEYEVENTF_UNICODE requires; a surrogate
      // pair goes as two presses in a row.
      in.ki.wScan = ch;
      in.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    inputs[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    ::SendInput(2, inputs, sizeof(INPUT));
  }
}

bool MoveRealPointer(POINT screen) {
  // The tests run on the display tools/with-display.sh made; xdotool inherits its DISPLAY.
  std::optional<Program> xdotool =
      Program::Launch(L"Z:\\usr\\bin\\xdotool",
                      L"mousemove " + std::to_wstring(screen.x) + L" " + std::to_wstring(screen.y));
  if (!xdotool) return false;
  // Wine gives no usable handle of a Unix program: the pointer arriving is the sign it ran.
  return WaitUntil(
      [&] {
        POINT now{};
        return ::GetCursorPos(&now) && now.x == screen.x && now.y == screen.y;
      },
      10000, 5);
}

bool UnderWine() {
  // Wine's ntdll exports wine_get_version; the Windows one does not.
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void CloseByCloseBox(HWND window) { ::PostMessageW(window, WM_CLOSE, 0, 0); }

}  // namespace lanxi::e2e
