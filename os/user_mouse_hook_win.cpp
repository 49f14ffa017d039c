#include "os/user_mouse_hook_win.h"

#include <utility>

namespace lanxi {

namespace {
UserMouseHook* gHook = nullptr;  // the installed one; used on the event-loop thread only
}  // namespace

bool IsUserMouseInput(WPARAM message, const MSLLHOOKSTRUCT& event, const OwnCursorMoves& ownMoves,
                      DWORD nowTick) {
  if (event.flags & (LLMHF_INJECTED | LLMHF_LOWER_IL_INJECTED)) return false;
  switch (message) {
    case WM_MOUSEMOVE:
      return !ownMoves.IsOwn(ScreenPoint{event.pt.x, event.pt.y}, nowTick);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      return true;
    default:
      return false;
  }
}

UserMouseHook::UserMouseHook(EventLoop& loop, const OwnCursorMoves& ownMoves,
                             std::function<void()> onUserInput)
    : loop_(loop), ownMoves_(ownMoves), onUserInput_(std::move(onUserInput)) {
  if (gHook) return;  // one at a time
  hook_ = ::SetWindowsHookExW(WH_MOUSE_LL, &HookProc, ::GetModuleHandleW(nullptr), 0);
  if (hook_) gHook = this;
}

UserMouseHook::~UserMouseHook() {
  if (!hook_) return;
  ::UnhookWindowsHookEx(hook_);
  gHook = nullptr;
}

LRESULT CALLBACK UserMouseHook::HookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && gHook) gHook->Seen(wParam, *reinterpret_cast<MSLLHOOKSTRUCT*>(lParam));
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void UserMouseHook::Seen(WPARAM message, const MSLLHOOKSTRUCT& event) {
  ++eventsSeen_;
  if (reportPending_ || !IsUserMouseInput(message, event, ownMoves_, ::GetTickCount())) return;
  reportPending_ = true;
  // The hook returns at once; the handler runs as the loop's next work. Posted work that
  // finds the hook gone does nothing: the loop drops it once the window is destroyed.
  loop_.Post([this] {
    reportPending_ = false;
    if (onUserInput_) onUserInput_();
  });
}

}  // namespace lanxi
