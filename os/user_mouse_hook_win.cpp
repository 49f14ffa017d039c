#include "os/user_mouse_hook_win.h"

#include <utility>

namespace lanxi {

namespace {
std::atomic<UserMouseHook*> gHook{nullptr};  // the installed one
}  // namespace

bool IsUserMouseInput(WPARAM message, const MSLLHOOKSTRUCT& event, const OwnCursorMoves& ownMoves,
                      DWORD nowTick, POINT previous) {
  if (event.flags & (LLMHF_INJECTED | LLMHF_LOWER_IL_INJECTED)) return false;
  switch (message) {
    case WM_MOUSEMOVE:
      if (event.pt.x == previous.x && event.pt.y == previous.y) return false;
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

UserMouseHook::Source MouseWatchForThisSystem() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version")
             ? UserMouseHook::Source::kCursorPolling
             : UserMouseHook::Source::kLowLevelHook;
}

UserMouseHook::UserMouseHook(EventLoop& loop, const OwnCursorMoves& ownMoves,
                             std::function<void(const HandSeen&)> onUserInput, Source source)
    : loop_(loop), ownMoves_(ownMoves), onUserInput_(std::move(onUserInput)), source_(source) {
  UserMouseHook* none = nullptr;
  if (!gHook.compare_exchange_strong(none, this)) return;  // one at a time
  std::atomic<int> ready{0};                               // 1: installed, -1: not
  thread_ = std::thread([this, &ready] { Serve(&ready); });
  while (ready.load() == 0) std::this_thread::yield();
  installed_ = ready.load() > 0;
  if (!installed_) {
    thread_.join();
    gHook.store(nullptr);
  }
}

UserMouseHook::~UserMouseHook() {
  if (!installed_) return;
  // Retried: the thread's queue may not exist for a moment after it answered.
  while (!::PostThreadMessageW(threadId_, WM_QUIT, 0, 0)) ::Sleep(1);
  thread_.join();
  gHook.store(nullptr);
}

void UserMouseHook::Serve(std::atomic<int>* ready) {
  threadId_ = ::GetCurrentThreadId();
  ::GetCursorPos(&last_);
  MSG msg;
  ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, before anyone posts
  const bool polling = source_ == Source::kCursorPolling;
  const HHOOK hook =
      polling ? nullptr
              : ::SetWindowsHookExW(WH_MOUSE_LL, &HookProc, ::GetModuleHandleW(nullptr), 0);
  // A thread timer: its WM_TIMER comes to this loop with no window.
  const UINT_PTR timer = polling ? ::SetTimer(nullptr, 0, kPollMs, nullptr) : 0;
  ready->store(hook || timer ? 1 : -1);
  if (!hook && !timer) return;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == timer) {
      PollCursor();
      continue;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  if (timer) ::KillTimer(nullptr, timer);
  if (hook) ::UnhookWindowsHookEx(hook);
}

void UserMouseHook::PollCursor() {
  MSLLHOOKSTRUCT event{};
  if (!::GetCursorPos(&event.pt)) return;
  if (event.pt.x == last_.x && event.pt.y == last_.y) return;
  // Wine may hand back one of the program's own points long after it made it: over a second
  // later under load, in the middle of a run, or after the run stopped moving the cursor (one
  // that waits for the game's picture). Still its own: a hand on the mouse shows points off
  // the tiles' centres.
  if (ownMoves_.AmongTheKept(ScreenPoint{event.pt.x, event.pt.y})) {
    eventsSeen_.fetch_add(1);
    last_ = event.pt;
    return;
  }
  // A changed position is judged as a move the hook would have seen.
  Seen(WM_MOUSEMOVE, event);
}

LRESULT CALLBACK UserMouseHook::HookProc(int code, WPARAM wParam, LPARAM lParam) {
  UserMouseHook* const self = gHook.load();
  if (code == HC_ACTION && self) self->Seen(wParam, *reinterpret_cast<MSLLHOOKSTRUCT*>(lParam));
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void UserMouseHook::Seen(WPARAM message, const MSLLHOOKSTRUCT& event) {
  eventsSeen_.fetch_add(1);
  const POINT previous = std::exchange(last_, event.pt);
  const DWORD now = ::GetTickCount();
  if (!IsUserMouseInput(message, event, ownMoves_, now, previous)) return;
  if (reportPending_.exchange(true)) return;
  const ScreenPoint point{event.pt.x, event.pt.y};
  const HandSeen seen{point, ScreenPoint{previous.x, previous.y}, message != WM_MOUSEMOVE,
                      ownMoves_.Nearest(point, now)};
  // The hook returns at once; the handler runs as the loop's next work. The loop drops work
  // posted after the window has gone, before this object goes.
  loop_.Post([this, seen] {
    reportPending_.store(false);
    if (onUserInput_) onUserInput_(seen);
  });
}

}  // namespace lanxi
