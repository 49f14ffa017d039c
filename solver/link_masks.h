// The board's occupancy as bit rows and bit columns, and the link rule (a path of at most two
// turns over empty cells, inside the board) tested on them in a handful of instructions.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "board/board_grid.h"

namespace lanxi {

// Cells are numbered 0..208 here (CellIndex - 1): column cell % kColumns, row cell / kColumns.
struct LinkMasks {
  std::array<std::uint32_t, kRows> rows{};        // bit c: cell (c, r) occupied
  std::array<std::uint32_t, kColumns> columns{};  // bit r: cell (c, r) occupied

  bool Occupied(int cell) const { return rows[cell / kColumns] >> (cell % kColumns) & 1u; }
  void Set(int cell) {
    rows[cell / kColumns] |= 1u << (cell % kColumns);
    columns[cell % kColumns] |= 1u << (cell / kColumns);
  }
  void Clear(int cell) {
    rows[cell / kColumns] &= ~(1u << (cell % kColumns));
    columns[cell % kColumns] &= ~(1u << (cell / kColumns));
  }
  friend bool operator==(const LinkMasks&, const LinkMasks&) = default;
};

LinkMasks MasksOf(const BoardGrid& grid);

namespace link_masks_detail {

inline constexpr std::uint32_t kFullRow = (1u << kColumns) - 1u;

// The positions reachable from p along a line of `length` whose occupancy is `line`, p itself
// included: [low, high].
struct Span {
  int low;
  int high;
};

inline Span SpanAround(std::uint32_t line, int p, int length) {
  const std::uint32_t below = line & ((1u << p) - 1u);
  const std::uint32_t above = line & ~((2u << p) - 1u);
  return Span{below ? static_cast<int>(std::bit_width(below)) : 0,
              above ? std::countr_zero(above) - 1 : length - 1};
}

// The bits strictly between positions p and q.
inline std::uint32_t Between(int p, int q) {
  if (p > q) std::swap(p, q);
  return ((1u << q) - 1u) & ~((2u << p) - 1u);
}

}  // namespace link_masks_detail

// Whether cells a and b (a != b) link; their own occupancy is not looked at.
inline bool MasksLink(const LinkMasks& masks, int a, int b) {
  using namespace link_masks_detail;
  const int ac = a % kColumns, ar = a / kColumns, bc = b % kColumns, br = b / kColumns;
  // Along a's row to column x, along column x, along b's row: x lies in both row spans and
  // column x is empty strictly between the two rows.
  const Span ah = SpanAround(masks.rows[ar], ac, kColumns);
  const Span bh = SpanAround(masks.rows[br], bc, kColumns);
  const std::uint32_t rowsBetween = Between(ar, br);
  for (int x = std::max(ah.low, bh.low), end = std::min(ah.high, bh.high); x <= end; ++x)
    if ((masks.columns[x] & rowsBetween) == 0) return true;
  // The same turned a quarter: along columns, across row y.
  const Span av = SpanAround(masks.columns[ac], ar, kRows);
  const Span bv = SpanAround(masks.columns[bc], br, kRows);
  const std::uint32_t columnsBetween = Between(ac, bc);
  for (int y = std::max(av.low, bv.low), end = std::min(av.high, bv.high); y <= end; ++y)
    if ((masks.rows[y] & columnsBetween) == 0) return true;
  return false;
}

// By row, the cells with an empty neighbour on the board (occupied or not): a tile without
// one links only to a tile beside it.
inline std::array<std::uint32_t, kRows> ExposedRows(const LinkMasks& masks) {
  using link_masks_detail::kFullRow;
  std::array<std::uint32_t, kRows> exposed;
  for (int r = 0; r < kRows; ++r) {
    const std::uint32_t empty = ~masks.rows[r] & kFullRow;
    std::uint32_t near = (empty << 1 | empty >> 1);
    if (r > 0) near |= ~masks.rows[r - 1];
    if (r + 1 < kRows) near |= ~masks.rows[r + 1];
    exposed[r] = near & kFullRow;
  }
  return exposed;
}

inline bool IsExposed(const std::array<std::uint32_t, kRows>& exposed, int cell) {
  return exposed[cell / kColumns] >> (cell % kColumns) & 1u;
}

inline bool Adjacent(int a, int b) {
  const int d = a > b ? a - b : b - a;
  return d == kColumns || (d == 1 && a / kColumns == b / kColumns);
}

}  // namespace lanxi
