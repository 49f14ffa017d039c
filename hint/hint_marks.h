// Where the hint's marks lie over the game's window: a frame round each of the two tiles and
// the link's path. Everything is drawn in the gaps between the tile samples (their rims and
// the lanes between rows and columns), so that a read of the screen with the marks shown cuts
// the same samples as without them.
#pragma once

#include <vector>

#include "board/board_grid.h"
#include "solver/link_path.h"
#include "solver/tile_pair.h"

namespace lanxi {

// A rectangle in the game's pixels from its window's outer top-left corner.
struct MarkRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const MarkRect&, const MarkRect&) = default;
};

// The frame's thickness round a tile's sample, and the path line's width.
inline constexpr int kFrameThickness = 2;
inline constexpr int kPathWidth = 3;

struct HintMarks {
  std::vector<MarkRect> frames;  // four bars round each tile
  std::vector<MarkRect> path;    // one bar per leg of the link
  friend bool operator==(const HintMarks&, const HintMarks&) = default;
};

// The cell's sample area.
MarkRect SampleArea(CellPos p);
// Where every mark of any pair lies: the board with its frames and lanes.
MarkRect MarksArea();

// The path runs along the lanes right of and below each cell it passes, from the corner of the
// first tile's frame to the corner of the second's.
HintMarks MarksFor(const TilePair& pair, const LinkPath& path);

}  // namespace lanxi
