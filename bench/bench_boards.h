// The boards the benchmarks measure on: the practice game's deals, and its window's picture
// of them as a snapshot would give it.
#pragma once

#include <array>
#include <cstdint>

#include "board/board_grid.h"
#include "os/os.h"

namespace lanxi::bench {

// Kind of each place by CellIndex - 1; 0 is an empty place.
using Kinds = std::array<int, kCellCount>;

// The practice game's full deal (208 tiles in 104 pairs of 36 kinds) with its one empty place
// moved last in scan order, so that a fresh analysis meets every distinct tile before the
// empty-cell reference.
Kinds FullBoard();
// The practice game's full board on which no two tiles of one kind link: the dearest tick,
// which tests every same-kind pair and finds nothing.
Kinds NoPairBoard();

// The game window showing the board, as 24-bit snapshot BMP bytes.
Bytes BoardSnapshot(const Kinds& kinds);

// A grid holding the kinds (no samples), as the tick sees it after an analysis.
BoardGrid GridOf(const Kinds& kinds);

}  // namespace lanxi::bench
