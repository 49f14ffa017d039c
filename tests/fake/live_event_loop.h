// A real event loop for tests on real threads: one thread runs the posted tasks and the due
// timer ticks, one at a time and in order, as the control window's message loop does. Waits
// on that thread serve it meanwhile (ServeUntil), so handlers nest as they do under Win32.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "os/event_loop.h"

namespace lanxi::fake {

class LiveEventLoop : public EventLoop {
 public:
  using Clock = std::chrono::steady_clock;

  // The calling thread becomes the loop thread: the one that will call Run.
  void BindToCurrentThread() { thread_.store(std::this_thread::get_id()); }

  // From another thread the change is posted, as the Win32 loop does it.
  void SetTimer(int id, int periodMs, std::function<void()> tick) override;
  void Post(std::function<void()> task) override;
  bool OnLoopThread() const override { return thread_.load() == std::this_thread::get_id(); }

  // A task that arrives some time later, like a message that the system sends on (the
  // hotkey). Any thread.
  void PostAfter(int delayMs, std::function<void()> task);

  // Serves the loop until Stop. Loop thread only.
  void Run();
  // Serves queued tasks and due ticks until the deadline, or until `interrupted` holds (it is
  // looked at between pieces of work and whenever Wake is called). Loop thread only; nests.
  void ServeUntil(Clock::time_point deadline, const std::function<bool()>& interrupted);
  // Runs what is queued now (no timers), e.g. while the loop thread waits for another.
  void ServePending();
  // Stops every timer and drops queued and later work; Run returns. Loop thread only.
  void Stop();
  // Makes a waiting Run or ServeUntil look again (at `interrupted`, for one).
  void Wake();

  // Ticks and tasks run so far, and the deepest nesting of ServeUntil seen.
  int TicksRun() const { return ticksRun_.load(); }
  int TasksRun() const { return tasksRun_.load(); }
  int MaxNesting() const { return maxNesting_.load(); }

 private:
  struct Timer {
    int periodMs = 0;
    Clock::time_point due;
    std::function<void()> tick;
  };
  // Runs one piece of work if any is ready: posted tasks first, then the earliest due tick.
  // Otherwise gives false and sets *next to when something may be ready.
  bool ServeOne(Clock::time_point* next, bool timers);
  // Waits until `until` or a change (Post, Wake, ...) after version `seen`.
  void WaitForWork(Clock::time_point until, std::uint64_t seen);
  std::uint64_t Version();

  std::atomic<std::thread::id> thread_{};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t version_ = 0;  // raised by every change that may make work ready
  bool stopped_ = false;
  std::deque<std::function<void()>> queue_;
  std::multimap<Clock::time_point, std::function<void()>> delayed_;
  std::map<int, Timer> timers_;  // loop thread only, like the system's timers of a window
  int nesting_ = 0;              // loop thread only
  std::atomic<int> ticksRun_{0};
  std::atomic<int> tasksRun_{0};
  std::atomic<int> maxNesting_{0};
};

}  // namespace lanxi::fake
