#include "solver/link_masks.h"

namespace lanxi {

LinkMasks MasksOf(const BoardGrid& grid) {
  LinkMasks masks;
  for (int cell = 0; cell < kCellCount; ++cell)
    if (grid.cells[cell].kind != 0) masks.Set(cell);
  return masks;
}

}  // namespace lanxi
