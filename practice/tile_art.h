// The picture of each tile kind: a many-coloured emblem with a fine grain, the same pixel for
// pixel wherever the kind lies, so the player's byte-equal samples match and do not compress
// like an empty place.
#pragma once

#include "practice/canvas.h"

namespace lanxi::practice {

// Draws the tile of `kind` (1 or more) over TileRect-sized area at `topLeft`; `selected`
// frames it on its rim, outside the sample.
void DrawTile(Canvas& canvas, Point topLeft, int kind, bool selected);

}  // namespace lanxi::practice
