#include "tests/fake/live_event_loop.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace lanxi::fake {

void LiveEventLoop::SetTimer(int id, int periodMs, std::function<void()> tick) {
  if (!OnLoopThread()) {
    Post([this, id, periodMs, tick = std::move(tick)]() mutable {
      SetTimer(id, periodMs, std::move(tick));
    });
    return;
  }
  std::function<void()> dropped;  // destroyed outside the lock
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    if (periodMs > 0) {
      Timer& timer = timers_[id];
      dropped = std::move(timer.tick);
      timer.periodMs = periodMs;
      timer.due = Clock::now() + std::chrono::milliseconds(periodMs);  // a fresh countdown
      timer.tick = std::move(tick);
    } else if (auto it = timers_.find(id); it != timers_.end()) {
      dropped = std::move(it->second.tick);
      timers_.erase(it);
    }
    ++version_;
  }
  changed_.notify_all();
}

void LiveEventLoop::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    queue_.push_back(std::move(task));
    ++version_;
  }
  changed_.notify_all();
}

void LiveEventLoop::PostAfter(int delayMs, std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    delayed_.emplace(Clock::now() + std::chrono::milliseconds(delayMs), std::move(task));
    ++version_;
  }
  changed_.notify_all();
}

void LiveEventLoop::Wake() {
  {
    std::lock_guard lock(mutex_);
    ++version_;
  }
  changed_.notify_all();
}

std::uint64_t LiveEventLoop::Version() {
  std::lock_guard lock(mutex_);
  return version_;
}

bool LiveEventLoop::ServeOne(Clock::time_point* next, bool timers) {
  assert(OnLoopThread());
  *next = Clock::time_point::max();
  std::function<void()> work;
  bool took = false;
  bool isTick = false;
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return false;
    const Clock::time_point now = Clock::now();
    // Delayed tasks join the queue when they fall due, behind what is already there.
    while (!delayed_.empty() && delayed_.begin()->first <= now) {
      queue_.push_back(std::move(delayed_.begin()->second));
      delayed_.erase(delayed_.begin());
    }
    if (!queue_.empty()) {
      work = std::move(queue_.front());
      queue_.pop_front();
      took = true;
    } else if (timers) {
      // Ticks come only when nothing is queued, and one that fell due while the thread was
      // busy comes once: the next countdown starts when it runs.
      auto due = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->second.due <= now && (due == timers_.end() || it->second.due < due->second.due))
          due = it;
      if (due != timers_.end()) {
        due->second.due = now + std::chrono::milliseconds(due->second.periodMs);
        work = due->second.tick;  // a copy: the tick may replace or stop its own timer
        took = isTick = true;
      }
    }
    if (!took) {
      if (!delayed_.empty()) *next = delayed_.begin()->first;
      if (timers)
        for (const auto& [id, timer] : timers_) *next = std::min(*next, timer.due);
      return false;
    }
  }
  if (work) work();
  (isTick ? ticksRun_ : tasksRun_).fetch_add(1);
  return true;
}

void LiveEventLoop::WaitForWork(Clock::time_point until, std::uint64_t seen) {
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, until, [&] { return version_ != seen; });
}

void LiveEventLoop::Run() {
  for (;;) {
    const std::uint64_t seen = Version();
    Clock::time_point next;
    if (ServeOne(&next, true)) continue;
    {
      std::lock_guard lock(mutex_);
      if (stopped_) return;
    }
    WaitForWork(next, seen);
  }
}

void LiveEventLoop::ServeUntil(Clock::time_point deadline,
                               const std::function<bool()>& interrupted) {
  ++nesting_;
  maxNesting_.store(std::max(maxNesting_.load(), nesting_));
  for (;;) {
    const std::uint64_t seen = Version();
    if (interrupted && interrupted()) break;
    if (Clock::now() >= deadline) break;
    Clock::time_point next;
    if (ServeOne(&next, true)) continue;
    WaitForWork(std::min(next, deadline), seen);
  }
  --nesting_;
}

void LiveEventLoop::ServePending() {
  Clock::time_point next;
  while (ServeOne(&next, false)) {
  }
}

void LiveEventLoop::Stop() {
  assert(OnLoopThread());
  std::deque<std::function<void()>> queue;
  std::multimap<Clock::time_point, std::function<void()>> delayed;
  std::map<int, Timer> timers;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    queue.swap(queue_);
    delayed.swap(delayed_);
    timers.swap(timers_);
    ++version_;
  }
  changed_.notify_all();
}

}  // namespace lanxi::fake
