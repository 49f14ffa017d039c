// Waits that keep window events flowing, key presses, and cursor and button input.
#pragma once

#include <cstdint>
#include <optional>

#include "os/os.h"

namespace lanxi {

// count units (0 ms, 1 us, 2 s, 3 min, 4 h, 5 days; other codes count as ms); count < 1: none.
void PumpingWait(Os& os, std::int32_t count, std::int32_t unit = 0);
// A key-down and its key-up, then a 50 ms wait that serves events.
void PressKey(Os& os, WindowHandle window, std::uint32_t virtualKey, bool extended = false);
// Puts the cursor there and remembers the point for MouseButtonAction.
void MoveCursorToClientPoint(Os& os, WindowHandle window, std::int32_t x, std::int32_t y);
// button 0/1 left, 2 right, 3 middle; action 0/1 click, 2 double click, 3 press, 4 release.
// The events carry the point MoveCursorToClientPoint last put the cursor on, if any.
// False when the system took fewer of the events than were sent.
bool MouseButtonAction(Os& os, std::int32_t button = 0, std::int32_t action = 0,
                       std::int32_t holdMs = 50);

// A left click posted to the window's queue at the screen point (in the window's own pixels):
// a move and the press, then after holdMs (0: at once, in one batch) a move and the release.
// Nothing goes through the system's input and the pointer stays where it is. False when not
// every message was posted.
bool PostLeftClick(Os& os, WindowHandle window, ScreenPoint point, std::int32_t holdMs = 0);

// The screen point where MoveCursorToClientPoint last put the cursor (program-wide, any
// thread); nullopt before the first move or after Forget.
std::optional<ScreenPoint> RecordedCursorPoint();
void ForgetRecordedCursorPoint();

}  // namespace lanxi
