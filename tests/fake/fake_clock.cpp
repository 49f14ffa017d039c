#include "tests/fake/fake_clock.h"

#include <algorithm>

namespace lanxi::fake {

int FakeClock::ScheduleAt(std::int64_t atMicros, std::function<void()> task, bool late) {
  const int id = nextId_++;
  queue_.emplace(Key{atMicros, id}, Task{std::move(task), late});
  dueOf_[id] = atMicros;
  return id;
}

void FakeClock::Cancel(int id) {
  auto it = dueOf_.find(id);
  if (it == dueOf_.end()) return;
  queue_.erase(Key{it->second, id});
  dueOf_.erase(it);
}

namespace {
std::int64_t RoundUp(std::int64_t at, std::int64_t step) {
  return at <= 0 ? 0 : (at + step - 1) / step * step;
}
}  // namespace

std::int64_t FakeClock::TimerEnd(std::int64_t due) const {
  if (!windowsClock) return due;
  return RoundUp(due, fineClockHeld ? kFineTickMicros : kSystemTickMicros);
}

std::int64_t FakeClock::HighResolutionEnd(std::int64_t due) const {
  return windowsClock ? RoundUp(due, kHighResolutionMicros) : due;
}

void FakeClock::Advance(std::int64_t micros) {
  const std::int64_t end = now_ + std::max<std::int64_t>(micros, 0);
  while (!queue_.empty() && queue_.begin()->first.at <= end) {
    auto next = queue_.begin();
    if (next->second.late && next->first.at < now_) {
      // Overdue: anything else due by now goes first.
      for (auto it = std::next(next); it != queue_.end() && it->first.at <= now_; ++it) {
        if (it->second.late) continue;
        next = it;
        break;
      }
    }
    auto node = queue_.extract(next);
    dueOf_.erase(node.key().id);
    now_ = std::max(now_, node.key().at);
    node.mapped().run();
  }
  now_ = std::max(now_, end);
}

}  // namespace lanxi::fake
