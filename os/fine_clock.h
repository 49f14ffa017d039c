// A hold on the system's fine clock (Os::HoldFineClock) for as long as this object keeps it:
// a clearing run's timer and the automatic mode's worker each keep one while they go, so that
// their ticks and waits come on time, and the idle program asks for nothing. HoldCount is the
// counting every Os shares: only the first hold and the last release reach the system.
#pragma once

#include <mutex>
#include <utility>

#include "os/os.h"

namespace lanxi {

class FineClockHold {
 public:
  FineClockHold() = default;
  explicit FineClockHold(Os& os) : os_(&os) { os.HoldFineClock(); }
  ~FineClockHold() { Reset(); }
  FineClockHold(FineClockHold&& other) noexcept : os_(std::exchange(other.os_, nullptr)) {}
  FineClockHold& operator=(FineClockHold&& other) noexcept {
    if (this != &other) {
      Reset();
      os_ = std::exchange(other.os_, nullptr);
    }
    return *this;
  }
  FineClockHold(const FineClockHold&) = delete;
  FineClockHold& operator=(const FineClockHold&) = delete;

  bool Holds() const { return os_ != nullptr; }
  void Reset() {
    if (os_) std::exchange(os_, nullptr)->ReleaseFineClock();
  }

 private:
  Os* os_ = nullptr;
};

// Holds taken and given back from any thread. Take and Give run `change` (true: ask, false:
// give back) under the lock when the count leaves or reaches zero, so that asks and releases
// reach the system in the order of the count.
class HoldCount {
 public:
  template <typename Change>
  void Take(Change change) {
    std::lock_guard lock(mutex_);
    if (count_++ == 0) change(true);
  }
  template <typename Change>
  void Give(Change change) {
    std::lock_guard lock(mutex_);
    if (count_ == 0) return;  // more releases than holds: nothing is asked to give back
    if (--count_ == 0) change(false);
  }
  int Count() const {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  mutable std::mutex mutex_;
  int count_ = 0;
};

}  // namespace lanxi
