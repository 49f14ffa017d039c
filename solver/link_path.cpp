#include "solver/link_path.h"

#include <algorithm>

namespace lanxi {

namespace {

bool OnBoard(CellPos p) {
  return p.column >= 1 && p.column <= kColumns && p.row >= 1 && p.row <= kRows;
}

// Whether a and b share a row or a column and every cell strictly between them is empty.
bool ClearBetween(const BoardGrid& grid, CellPos a, CellPos b) {
  if (a == b || (a.row != b.row && a.column != b.column)) return false;
  const int dColumn = (b.column > a.column) - (b.column < a.column);
  const int dRow = (b.row > a.row) - (b.row < a.row);
  for (CellPos p{a.column + dColumn, a.row + dRow}; !(p == b); p.column += dColumn, p.row += dRow) {
    if (!grid.Empty(p)) return false;
  }
  return true;
}

// The corner of a one-turn path from first to second (second may be an empty cell), tried in
// the order the one-turn test names its scans.
std::optional<CellPos> OneTurnCorner(const BoardGrid& grid, CellPos first, CellPos second) {
  if (first.row == second.row || first.column == second.column) return std::nullopt;
  for (const CellPos corner :
       {CellPos{second.column, first.row}, CellPos{first.column, second.row}}) {
    if (grid.Empty(corner) && ClearBetween(grid, first, corner) &&
        ClearBetween(grid, corner, second)) {
      return corner;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<LinkPath> FindLinkPath(const BoardGrid& grid, CellPos first, CellPos second) {
  if (first == second || !OnBoard(first) || !OnBoard(second)) return std::nullopt;
  if (ClearBetween(grid, first, second)) return LinkPath{{first, second}};
  if (const std::optional<CellPos> corner = OneTurnCorner(grid, first, second)) {
    return LinkPath{{first, *corner, second}};
  }
  // The second turn lies on a straight walk from second over empty cells; the first turn is
  // then a one-turn corner from first. The walks' order is the two-turn test's.
  struct Walk {
    int dColumn;
    int dRow;
  };
  static constexpr Walk kWalks[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
  for (const Walk& walk : kWalks) {
    for (CellPos w{second.column + walk.dColumn, second.row + walk.dRow};
         OnBoard(w) && grid.Empty(w); w.column += walk.dColumn, w.row += walk.dRow) {
      if (const std::optional<CellPos> corner = OneTurnCorner(grid, first, w)) {
        return LinkPath{{first, *corner, w, second}};
      }
    }
  }
  return std::nullopt;
}

}  // namespace lanxi
