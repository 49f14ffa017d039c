// The points this program itself put the cursor on, with the tick count of each. The system
// hands such a warp back to a low-level mouse hook as a move with no injected flag, sometimes
// only after the clicks that followed it; a move onto one of these points soon after is the
// program's own, not the user's hand. A point set in a DPI-unaware game's pixels comes back
// stretched by the system, rounded its own way: a pixel or two off still counts.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "os/hand_seen.h"
#include "os/os.h"

namespace lanxi {

class OwnCursorMoves {
 public:
  // A warp keeps its point and the one it left, each in two forms where the game is stretched.
  // Under Wine beside busy loops the polled position fell back to points some 400 ms old, and
  // 1,030 ms old under heavier load; the fastest run records about 200 points a second (twice
  // that where the game is stretched): the kept ones reach back two and a half seconds or more.
  static constexpr std::size_t kKept = 1024;
  static constexpr std::uint32_t kWithinMs = 1000;
  static constexpr int kNearPx = 2;

  // Any thread. A point just recorded (a click's warp and its button events, each in its two
  // forms) only takes the new tick count: the kept points reach further back.
  void Record(ScreenPoint point, std::uint32_t tickMs) {
    std::lock_guard lock(mutex_);
    for (std::size_t back = 1; back <= 2; ++back) {
      Move& m = moves_[(next_ + kKept - back) % kKept];
      if (m.used && m.point.x == point.x && m.point.y == point.y) {
        m.tickMs = tickMs;
        return;
      }
    }
    moves_[next_] = Move{point, tickMs, true};
    next_ = (next_ + 1) % kKept;
  }

  // Whether a point was recorded at most `withinMs` before `tickMs`.
  bool RecordedWithin(std::uint32_t tickMs, std::uint32_t withinMs) const {
    std::lock_guard lock(mutex_);
    const Move& last = moves_[(next_ + kKept - 1) % kKept];
    return last.used && tickMs - last.tickMs <= withinMs;
  }

  // Whether the point is one of those kept, however long ago it was recorded.
  bool AmongTheKept(ScreenPoint point) const {
    std::lock_guard lock(mutex_);
    for (const Move& m : moves_)
      if (m.used && std::abs(m.point.x - point.x) <= kNearPx &&
          std::abs(m.point.y - point.y) <= kNearPx)
        return true;
    return false;
  }

  // The kept point nearest to this one, and how long before `tickMs` it was recorded.
  NearestOwnPoint Nearest(ScreenPoint point, std::uint32_t tickMs) const {
    std::lock_guard lock(mutex_);
    NearestOwnPoint nearest;
    for (const Move& m : moves_) {
      if (!m.used) continue;
      const std::int32_t distance =
          std::max(std::abs(m.point.x - point.x), std::abs(m.point.y - point.y));
      const std::int32_t ago = static_cast<std::int32_t>(tickMs - m.tickMs);
      if (nearest.distancePx < 0 || distance < nearest.distancePx ||
          (distance == nearest.distancePx && ago < nearest.agoMs))
        nearest = NearestOwnPoint{distance, ago};
    }
    return nearest;
  }

  // Whether a move onto this point at this tick count is one of the recorded warps. The tick
  // count wraps after 49 days: the difference is taken modulo 2^32.
  bool IsOwn(ScreenPoint point, std::uint32_t tickMs) const {
    std::lock_guard lock(mutex_);
    for (const Move& m : moves_)
      if (m.used && std::abs(m.point.x - point.x) <= kNearPx &&
          std::abs(m.point.y - point.y) <= kNearPx && tickMs - m.tickMs <= kWithinMs)
        return true;
    return false;
  }

 private:
  struct Move {
    ScreenPoint point;
    std::uint32_t tickMs = 0;
    bool used = false;
  };
  mutable std::mutex mutex_;
  std::array<Move, kKept> moves_{};
  std::size_t next_ = 0;
};

}  // namespace lanxi
