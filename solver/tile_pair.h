// Two tiles to be taken together: what the first-pair order finds and the planner lists.
#pragma once

#include "board/board_grid.h"

namespace lanxi {

struct TilePair {
  CellPos first;
  CellPos second;
  friend bool operator==(const TilePair&, const TilePair&) = default;
};

}  // namespace lanxi
