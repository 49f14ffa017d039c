#include "practice/geometry.h"

namespace lanxi::practice {

std::optional<Place> HitTile(Point p) {
  if (!kBoardArea.Contains(p)) return std::nullopt;
  const int dx = p.x - kBoardArea.x;
  const int dy = p.y - kBoardArea.y;
  // The 1-pixel gaps between tiles belong to no place.
  if (dx % 31 >= kTileWidth || dy % 35 >= kTileHeight) return std::nullopt;
  return Place{dx / 31 + 1, dy / 35 + 1};
}

}  // namespace lanxi::practice
