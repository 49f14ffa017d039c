// Whether two board positions can be joined by a path of at most two turns over empty cells
// of the board (never outside it). Pure reads of the grid.
#pragma once

#include "board/board_grid.h"

namespace lanxi {

// blockedWalks, when given, is raised by the two-turn test's walks that ended on an occupied
// cell: the caller's measure of how crowded the search was.
bool TestLink(const BoardGrid& grid, CellPos first, CellPos second, int* blockedWalks = nullptr);
bool TestStraightLink(const BoardGrid& grid, CellPos first, CellPos second);
bool TestOneTurnLink(const BoardGrid& grid, CellPos first, CellPos second);
bool TestTwoTurnLink(const BoardGrid& grid, CellPos first, CellPos second,
                     int* blockedWalks = nullptr);

}  // namespace lanxi
