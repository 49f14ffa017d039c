// The picture of each tile kind: a many-coloured emblem with a fine grain, the same pixel for
// pixel wherever the kind lies, so the player's byte-equal samples match and do not compress
// like an empty place.
#pragma once

#include "practice/canvas.h"

namespace lanxi::practice {

// How a tile shows: as dealt, selected on its rim alone (its sample as dealt), or selected
// over its whole face too, as in a game whose selection changes the whole tile.
enum class TileLook { kPlain, kSelected, kSelectedFace };

// Draws the tile of `kind` (1 or more) over TileRect-sized area at `topLeft`.
void DrawTile(Canvas& canvas, Point topLeft, int kind, TileLook look);
inline void DrawTile(Canvas& canvas, Point topLeft, int kind, bool selected) {
  DrawTile(canvas, topLeft, kind, selected ? TileLook::kSelected : TileLook::kPlain);
}

}  // namespace lanxi::practice
