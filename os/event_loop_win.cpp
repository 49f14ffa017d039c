#include "os/event_loop_win.h"

#include <cassert>
#include <utility>

namespace lanxi {

namespace {
constexpr UINT kRunPosted = WM_APP + 1;
constexpr wchar_t kClassName[] = L"LanxiEventLoop";

void RegisterLoopClass(WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = kClassName;
  ::RegisterClassExW(&wc);  // fails harmlessly when already registered
}
}  // namespace

WinEventLoop::WinEventLoop() : threadId_(::GetCurrentThreadId()) {
  RegisterLoopClass(&WindowProc);
  window_ = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              ::GetModuleHandleW(nullptr), this);
}

WinEventLoop::~WinEventLoop() {
  Stop();
  if (window_) ::DestroyWindow(window_);
}

bool WinEventLoop::OnLoopThread() const { return ::GetCurrentThreadId() == threadId_; }

void WinEventLoop::SetTimer(int id, int periodMs, std::function<void()> tick) {
  if (!OnLoopThread()) {
    Post([this, id, periodMs, tick = std::move(tick)]() mutable {
      SetTimer(id, periodMs, std::move(tick));
    });
    return;
  }
  if (stopped_ || !window_) return;
  const UINT_PTR timerId = static_cast<UINT_PTR>(static_cast<unsigned>(id));
  if (periodMs > 0) {
    ticks_[id] = std::move(tick);
    // SetTimer on an id in force restarts its countdown with the new period.
    ::SetTimer(window_, timerId, static_cast<UINT>(periodMs), nullptr);
  } else {
    ::KillTimer(window_, timerId);
    ticks_.erase(id);
  }
}

void WinEventLoop::Post(std::function<void()> task) {
  if (!window_) return;  // without its window nothing would ever run the task
  {
    std::lock_guard lock(queueMutex_);
    if (stopped_) return;
    queue_.push_back(std::move(task));
  }
  // One message per task, so the tasks keep their place among the thread's other messages.
  if (!::PostMessageW(window_, kRunPosted, 0, 0)) {
    std::lock_guard lock(queueMutex_);
    if (!queue_.empty()) queue_.pop_back();
  }
}

void WinEventLoop::Stop() {
  assert(OnLoopThread());
  {
    std::lock_guard lock(queueMutex_);
    stopped_ = true;
    queue_.clear();
  }
  if (window_) {
    for (const auto& entry : ticks_) {
      ::KillTimer(window_, static_cast<UINT_PTR>(static_cast<unsigned>(entry.first)));
    }
  }
  ticks_.clear();
}

void WinEventLoop::OnTimer(UINT_PTR id) {
  auto it = ticks_.find(static_cast<int>(id));
  if (it == ticks_.end()) return;
  const std::function<void()> tick = it->second;  // the tick may replace or stop its timer
  if (tick) tick();
}

void WinEventLoop::OnPosted() {
  std::function<void()> task;
  {
    std::lock_guard lock(queueMutex_);
    if (queue_.empty()) return;
    task = std::move(queue_.front());
    queue_.pop_front();
  }
  if (task) task();
}

LRESULT CALLBACK WinEventLoop::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
  }
  auto* self = reinterpret_cast<WinEventLoop*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self) {
    switch (message) {
      case WM_TIMER:
        self->OnTimer(wParam);
        return 0;
      case kRunPosted:
        self->OnPosted();
        return 0;
      case WM_NCDESTROY:
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
      default:
        break;
    }
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace lanxi
