#include "practice/link_search.h"

#include <cstdlib>
#include <utility>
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

std::vector<Place> LinkPath(const Board& board, Place a, Place b, LinkRule rule) {
  if (!CanLink(board, a, b, rule)) return {};
  auto free = [&](Place p) {
    return InSearchArea(p.column, p.row, rule) && (!OnBoard(p) || board.Empty(p));
  };
  // Every place strictly between two places of one line is free.
  auto clear = [&](Place from, Place to) {
    const int dc = (to.column > from.column) - (to.column < from.column);
    const int dr = (to.row > from.row) - (to.row < from.row);
    for (Place p{from.column + dc, from.row + dr}; p != to; p = {p.column + dc, p.row + dr}) {
      if (!free(p)) return false;
    }
    return true;
  };
  auto length = [](const std::vector<Place>& path) {
    int n = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
      n += std::abs(path[i].column - path[i - 1].column) + std::abs(path[i].row - path[i - 1].row);
    }
    return n;
  };
  std::vector<Place> best;
  auto consider = [&](std::vector<Place> path) {
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
      if (!free(path[i])) return;
    }
    for (std::size_t i = 1; i < path.size(); ++i) {
      if (!clear(path[i - 1], path[i])) return;
    }
    if (best.empty() || length(path) < length(best)) best = std::move(path);
  };
  if (a.column == b.column || a.row == b.row) consider({a, b});
  for (Place corner : {Place{a.column, b.row}, Place{b.column, a.row}}) {
    if (corner != a && corner != b) consider({a, corner, b});
  }
  // Two turns: the middle segment runs along some column or some row.
  for (int column = 0; column <= kColumns + 1; ++column) {
    const Place p{column, a.row};
    const Place q{column, b.row};
    if (p != a && q != b && p != q) consider({a, p, q, b});
  }
  for (int row = 0; row <= kRows + 1; ++row) {
    const Place p{a.column, row};
    const Place q{b.column, row};
    if (p != a && q != b && p != q) consider({a, p, q, b});
  }
  return best;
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
