#include "practice/link_search.h"

#include <vector>

namespace lanxi::practice {
namespace {

// The search runs on a grid one place wider on every side than the board; the ring is used
// only when the rule lets paths go outside.
constexpr int kGridColumns = kColumns + 2;
constexpr int kGridRows = kRows + 2;

struct Step {
  int dc;
  int dr;
};
constexpr std::array<Step, 4> kDirections{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};

bool InSearchArea(int column, int row, LinkRule rule) {
  const int lo = rule.outsidePaths ? 0 : 1;
  return column >= lo && column <= kColumns + 1 - lo && row >= lo && row <= kRows + 1 - lo;
}

}  // namespace

std::array<bool, kPlaces> LinkableTiles(const Board& board, Place from, LinkRule rule) {
  std::array<bool, kPlaces> tiles{};
  std::array<bool, kGridColumns * kGridRows> seen{};
  auto gridIndex = [](int column, int row) { return row * kGridColumns + column; };

  // Layer t holds the empty places first reached by a path with t turns; a path's next
  // straight segment starts from one of them.
  std::vector<Place> layer{from};
  seen[gridIndex(from.column, from.row)] = true;
  for (int turns = 0; turns <= kMaxTurns && !layer.empty(); ++turns) {
    std::vector<Place> next;
    for (Place start : layer) {
      for (Step d : kDirections) {
        int column = start.column + d.dc;
        int row = start.row + d.dr;
        for (; InSearchArea(column, row, rule); column += d.dc, row += d.dr) {
          const Place here{column, row};
          if (OnBoard(here) && !board.Empty(here)) {
            if (here != from) tiles[IndexOf(here)] = true;
            break;  // a tile ends the segment
          }
          if (!seen[gridIndex(column, row)]) {
            seen[gridIndex(column, row)] = true;
            next.push_back(here);
          }
        }
      }
    }
    layer = std::move(next);
  }
  return tiles;
}

bool CanLink(const Board& board, Place a, Place b, LinkRule rule) {
  if (a == b || !OnBoard(a) || !OnBoard(b)) return false;
  return LinkableTiles(board, a, rule)[IndexOf(b)];
}

bool HasLinkablePair(const Board& board, LinkRule rule) {
  for (int i = 0; i < kPlaces; ++i) {
    const int kind = board.kinds[i];
    if (kind == 0) continue;
    bool laterPartner = false;
    for (int j = i + 1; j < kPlaces && !laterPartner; ++j) laterPartner = board.kinds[j] == kind;
    if (!laterPartner) continue;
    const auto reach = LinkableTiles(board, PlaceAt(i), rule);
    for (int j = i + 1; j < kPlaces; ++j) {
      if (board.kinds[j] == kind && reach[j]) return true;
    }
  }
  return false;
}

}  // namespace lanxi::practice
