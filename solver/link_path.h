// The way a link runs: for two positions that the link rule joins, the path of at most two
// turns through empty cells of the board, as its end and turning points. A board in, a path
// out; it agrees with TestLink on whether there is one.
#pragma once

#include <optional>
#include <vector>

#include "board/board_grid.h"

namespace lanxi {

struct LinkPath {
  // first, then each turning point, then second: 2 to 4 points, each leg along a row or a
  // column.
  std::vector<CellPos> points;
  friend bool operator==(const LinkPath&, const LinkPath&) = default;
};

// The path TestLink would find: straight first, then one turn, then two; none when the
// positions do not link.
std::optional<LinkPath> FindLinkPath(const BoardGrid& grid, CellPos first, CellPos second);

}  // namespace lanxi
