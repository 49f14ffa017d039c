// Whether a picture of the game window shows its board at all. A locked screen, the system's
// secure prompt or a screen saver leaves every program's window one flat colour (mostly black)
// and may make a read of the screen fail outright: such a picture must never be read as tiles.
#pragma once

#include <cstdint>
#include <optional>

#include "image/bitmap.h"
#include "os/os.h"

namespace lanxi {

// The board region of a picture of the window (from its outer corner) is missing, or one flat
// colour other than emptyColour: the empty place's, where known, in which a flat board is only
// an empty one (not knowing it, black).
bool BoardShowsNothing(const Bitmap& window, std::optional<std::uint32_t> emptyColour);
// The same from a fresh read of the board region alone (window 0: the screen from its corner);
// a read that fails shows nothing.
bool BoardShowsNothing(AreaReader& reader, WindowHandle window,
                       std::optional<std::uint32_t> emptyColour);

}  // namespace lanxi
