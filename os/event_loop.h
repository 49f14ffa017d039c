// Services of the event-loop thread, the thread that owns the control window: timers whose
// ticks run there between other events, and work handed to it from any thread.
#pragma once

#include <functional>

namespace lanxi {

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // Starts timer `id` afresh with the period (first tick one whole period later), or stops
  // it with 0. Ticks never pile up: one that falls due while the thread is busy comes once,
  // when it is free again. Event-loop thread only.
  virtual void SetTimer(int id, int periodMs, std::function<void()> tick) = 0;
  // Runs the task on the event-loop thread, after what is already queued. Any thread.
  virtual void Post(std::function<void()> task) = 0;
  virtual bool OnLoopThread() const = 0;
};

}  // namespace lanxi
