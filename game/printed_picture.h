// Pictures the system prints of the game window (background mode), and telling a picture of the
// game from one that shows nothing: a window that does not draw itself for printing, or a system
// that cannot print another program's window (Wine), gives one flat colour.
#pragma once

#include "image/bitmap.h"
#include "os/os.h"

namespace lanxi {

// Whether the picture is empty or every pixel of it has one colour.
bool ShowsOneColour(const Bitmap& picture);

// Whether every board place (each tile sample's area) shows one and the same flat colour: what a
// window that printed its frame but not its board gives. Also for a picture too small to hold them.
bool BoardPlacesShowOneColour(const Bitmap& picture);

// Prints the game window, in its own pixels, into picture. False when the system gives no
// picture or one of a single colour; the picture is then left empty.
bool PrintGamePicture(Os& os, WindowHandle window, Bitmap& picture);

}  // namespace lanxi
