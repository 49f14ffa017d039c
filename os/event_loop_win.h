// The event loop's services on Win32: timers and posted work on a message-only window that
// belongs to the thread that made this object (the event-loop thread).
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "os/event_loop.h"

namespace lanxi {

class WinEventLoop final : public EventLoop {
 public:
  // Must be made on the thread that runs the message loop.
  WinEventLoop();
  ~WinEventLoop() override;
  WinEventLoop(const WinEventLoop&) = delete;
  WinEventLoop& operator=(const WinEventLoop&) = delete;

  // From another thread the change is posted: SetTimer belongs to the window's own thread.
  void SetTimer(int id, int periodMs, std::function<void()> tick) override;
  void Post(std::function<void()> task) override;
  bool OnLoopThread() const override;

  // Stops every timer and drops queued and later work: the window these serve is gone.
  void Stop();

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR id);
  void OnPosted();

  HWND window_ = nullptr;
  DWORD threadId_ = 0;
  bool stopped_ = false;                        // written under queueMutex_
  std::map<int, std::function<void()>> ticks_;  // loop thread only
  std::mutex queueMutex_;
  std::deque<std::function<void()>> queue_;  // guarded by queueMutex_
};

}  // namespace lanxi
