// Simulated time for tests: nothing sleeps. Advance() moves the clock forward and runs, in
// time order, every task that fell due on the way, with the clock set to each task's time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace lanxi::fake {

class FakeClock {
 public:
  std::int64_t NowMicros() const { return now_; }
  std::int64_t NowMs() const { return now_ / 1000; }

  // Runs the task at the given time (not before the next Advance). Returns its id. A `late`
  // task (a timer's tick) that fell due while something ran long waits for the tasks due by
  // then, as a timer's message waits for every other message of the thread.
  int ScheduleAt(std::int64_t atMicros, std::function<void()> task, bool late = false);
  int ScheduleAfterMs(std::int64_t ms, std::function<void()> task) {
    return ScheduleAt(now_ + ms * 1000, std::move(task));
  }
  void Cancel(int id);

  // Moves time forward, running what falls due (tasks may schedule more tasks).
  void Advance(std::int64_t micros);
  void AdvanceMs(std::int64_t ms) { Advance(ms * 1000); }
  // Runs what is due now without moving time.
  void RunDue() { Advance(0); }
  // Moves time forward without running anything (a thread that serves no events);
  // what fell due meanwhile runs at the next Advance, late.
  void Skip(std::int64_t micros) { now_ += micros; }

  bool HasPending() const { return !queue_.empty(); }

  // The Windows clock (off: every timer and wait ends exactly when due). Timers (whose
  // period is 10 ms at least, USER_TIMER_MINIMUM) and plain sleeps end on the system's next
  // clock interrupt: every kSystemTickMicros, or every
  // kFineTickMicros while the program holds the fine clock; high-resolution waitable timers
  // within kHighResolutionMicros.
  static constexpr std::int64_t kSystemTickMicros = 15625;
  static constexpr std::int64_t kFineTickMicros = 1000;
  static constexpr std::int64_t kHighResolutionMicros = 500;
  bool windowsClock = false;
  bool fineClockHeld = false;
  // When a timer or a plain sleep due at `due` ends, and a high-resolution wait.
  std::int64_t TimerEnd(std::int64_t due) const;
  std::int64_t HighResolutionEnd(std::int64_t due) const;

 private:
  struct Key {
    std::int64_t at;
    int id;
    bool operator<(const Key& o) const { return at != o.at ? at < o.at : id < o.id; }
  };
  std::int64_t now_ = 0;
  int nextId_ = 1;
  struct Task {
    std::function<void()> run;
    bool late = false;
  };
  std::map<Key, Task> queue_;
  std::map<int, std::int64_t> dueOf_;
};

}  // namespace lanxi::fake
