// Whether two board positions can be joined by a path of at most two turns over empty cells
// of the board (never outside it).
#pragma once

#include "board/board_grid.h"
#include "os/os.h"

namespace lanxi {

bool TestLink(const BoardGrid& grid, CellPos first, CellPos second, Os& os);
bool TestStraightLink(const BoardGrid& grid, CellPos first, CellPos second);
bool TestOneTurnLink(const BoardGrid& grid, CellPos first, CellPos second);
// Calls os.TrimWorkingSet() for every walk that ends on an occupied cell.
bool TestTwoTurnLink(const BoardGrid& grid, CellPos first, CellPos second, Os& os);

}  // namespace lanxi
