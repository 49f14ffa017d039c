#include "input/input_primitives.h"

#include <algorithm>
#include <array>
#include <limits>
#include <mutex>

#include "os/dpi_scope.h"

namespace lanxi {

namespace {

std::mutex gCursorMutex;
std::optional<ScreenPoint> gCursorPoint;
WindowHandle gCursorWindow = 0;  // whose pixels the point counts in

void RecordCursorPoint(ScreenPoint point, WindowHandle window) {
  std::lock_guard lock(gCursorMutex);
  gCursorPoint = point;
  gCursorWindow = window;
}

WindowHandle RecordedCursorWindow() {
  std::lock_guard lock(gCursorMutex);
  return gCursorWindow;
}

double MillisecondsPerUnit(std::int32_t unit) {
  switch (unit) {
    case 2:
      return 1000.0;
    case 3:
      return 60000.0;
    case 4:
      return 3600000.0;
    case 5:
      return 86400000.0;
    default:
      return 1.0;  // 0, and codes nobody defined
  }
}

// Relative due time in 100-ns steps. A product beyond 64 bits waits as long as can be said
// rather than converting out of range.
std::int64_t DueTime(std::int32_t count, std::int32_t unit) {
  const double steps = unit == 1 ? count * 10.0 : count * MillisecondsPerUnit(unit) * 10000.0;
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (steps >= kLimit) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(steps);
}

struct ButtonFlags {
  std::uint32_t down;
  std::uint32_t up;
};

std::optional<ButtonFlags> FlagsOfButton(std::int32_t button) {
  switch (button) {
    case 0:
    case 1:
      return ButtonFlags{mouse_flag::kLeftDown, mouse_flag::kLeftUp};
    case 2:
      return ButtonFlags{mouse_flag::kRightDown, mouse_flag::kRightUp};
    case 3:
      return ButtonFlags{mouse_flag::kMiddleDown, mouse_flag::kMiddleUp};
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<ScreenPoint> RecordedCursorPoint() {
  std::lock_guard lock(gCursorMutex);
  return gCursorPoint;
}

void ForgetRecordedCursorPoint() {
  std::lock_guard lock(gCursorMutex);
  gCursorPoint.reset();
}

void PumpingWait(Os& os, std::int32_t count, std::int32_t unit) {
  if (count < 1) return;
  os.PumpingWait(DueTime(count, unit));
}

void PressKey(Os& os, WindowHandle window, std::uint32_t virtualKey, bool extended) {
  if (window != 0) {
    if (!os.IsWindow(window)) return;
    os.FocusWindow(window);
    PumpingWait(os, 50);
  }
  const auto key = static_cast<std::uint16_t>(virtualKey & 0xFFFF);
  os.SendKeyDown(key, extended);
  os.SendKeyUp(key, extended);  // a key left logically held would change what the user types
  PumpingWait(os, 50);
}

void MoveCursorToClientPoint(Os& os, WindowHandle window, std::int32_t x, std::int32_t y) {
  // The point is the window's own: at any display scaling the system maps it to the screen.
  DpiScope scope(os, window);
  ScreenPoint origin{0, 0};
  if (window != 0) os.ClientToScreen(window, &origin);
  // Summed in 64 bits so that absurd inputs wrap instead of overflowing.
  const ScreenPoint point{static_cast<std::int32_t>(std::int64_t{origin.x} + x),
                          static_cast<std::int32_t>(std::int64_t{origin.y} + y)};
  os.SetCursorPos(point);
  RecordCursorPoint(point, window);
}

bool MouseButtonAction(Os& os, std::int32_t button, std::int32_t action, std::int32_t holdMs) {
  const std::optional<ButtonFlags> flags = FlagsOfButton(button);
  if (!flags) return true;
  // Each event carries the point itself: the warp that put the cursor there may reach the
  // system only after the buttons.
  const std::optional<ScreenPoint> at = RecordedCursorPoint();
  const WindowHandle window = RecordedCursorWindow();
  bool allTaken = true;
  auto send = [&](std::uint32_t flag) {
    DpiScope scope(os, window);
    allTaken = os.SendMouseButtons({&flag, 1}, at) == 1 && allTaken;
  };
  auto click = [&] {
    send(flags->down);
    PumpingWait(os, holdMs);
    send(flags->up);
  };
  switch (action) {
    case 0:
    case 1:
      click();
      break;
    case 2: {
      click();
      const std::uint32_t doubleClick = os.DoubleClickTime();
      PumpingWait(os, static_cast<std::int32_t>(std::min<std::uint32_t>(
                          doubleClick, std::numeric_limits<std::int32_t>::max())));
      click();
      break;
    }
    case 3:
      send(flags->down);
      break;
    case 4:
      send(flags->up);
      break;
    default:
      break;
  }
  return allTaken;
}

bool PostLeftClick(Os& os, WindowHandle window, ScreenPoint point, std::int32_t holdMs) {
  static constexpr std::array<std::uint32_t, 2> kClick = {mouse_flag::kLeftDown,
                                                          mouse_flag::kLeftUp};
  // The point is in the window's pixels; no events are served inside the window's awareness.
  const auto post = [&](std::span<const std::uint32_t> flags) {
    DpiScope scope(os, window);
    return os.PostMouseButtons(window, point, flags) == flags.size();
  };
  if (holdMs <= 0) return post(kClick);
  if (!post(std::span(kClick).first(1))) return false;
  PumpingWait(os, holdMs);
  return post(std::span(kClick).last(1));
}

}  // namespace lanxi
