// Where the control window goes when it lies over the game's board: beside the game window,
// so that the board can be read and clicked whole. Pure rectangles in, a place out.
#pragma once

#include <cstdint>
#include <optional>

#include "os/os.h"

namespace lanxi {

// The part of the screen that the game's board takes (every tile sample and click point) for
// a game window at this outer rectangle.
ScreenRect BoardRectOf(const ScreenRect& gameWindow);

// The pixels two rectangles share.
std::int64_t OverlapArea(const ScreenRect& a, const ScreenRect& b);

// The new outer top-left corner of the control window, or none when it leaves the board clear
// already. Tried in turn: right of the game window, left, below, above, each wholly inside the
// work area and lined up with the game window's top (left) edge as far as the work area lets
// it. Where none fits, the place inside the work area that covers the least of the board.
std::optional<ScreenPoint> PlaceControlWindow(const ScreenRect& control,
                                              const ScreenRect& gameWindow,
                                              const ScreenRect& workArea);

}  // namespace lanxi
