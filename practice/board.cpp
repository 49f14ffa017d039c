/*
 * Counts tiles by scanning every place, so no stored count goes stale.
 */
#include "practice/board.h"

#include <algorithm>

namespace lanxi::practice {

int Board::TileCount() const {
  return static_cast<int>(std::count_if(kinds.begin(), kinds.end(), [](int k) { return k != 0; }));
}

}  // namespace lanxi::practice
