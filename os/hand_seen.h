// What the watch on the user's hand saw when it took a mouse event for the user's: where the
// pointer went from where, and how near and how recent the closest of the program's own points
// was, so that a stop the user did not make explains itself in the timeline.
#pragma once

#include <cstdint>

#include "os/os.h"

namespace lanxi {

// The kept own point nearest to a position: the larger of its two axes' distances in pixels and
// how long before the event it was recorded (the more recent of equally near ones). -1: none
// kept.
struct NearestOwnPoint {
  std::int32_t distancePx = -1;
  std::int32_t agoMs = -1;
};

struct HandSeen {
  ScreenPoint point;
  ScreenPoint before;
  bool pressed = false;  // a button or the wheel; otherwise a move
  NearestOwnPoint nearestOwn;
};

}  // namespace lanxi
