// The board model: 19 columns by 11 rows of cells, each with a tile kind (0 = empty) and the
// tile sample the kind was derived from, plus the recognition state that outlives one analysis.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <span>

#include "base/bytes.h"

namespace lanxi {

inline constexpr int kColumns = 19;
inline constexpr int kRows = 11;
inline constexpr int kCellCount = kColumns * kRows;  // 209

// A board position, 1-based, column first.
struct CellPos {
  std::int32_t column = 1;
  std::int32_t row = 1;
  friend bool operator==(const CellPos&, const CellPos&) = default;
};

// Linear index 1..209, row after row.
constexpr int CellIndex(CellPos p) { return (p.row - 1) * kColumns + p.column; }
constexpr CellPos CellPosOf(int index) {
  return CellPos{(index - 1) % kColumns + 1, (index - 1) / kColumns + 1};
}

// A place another window lay over when the board was read: occupied by something unknown.
// It never pairs, and no link passes through it.
inline constexpr std::int32_t kCoveredKind = -1;

// One flag per cell, by CellIndex - 1.
using CellMask = std::bitset<kCellCount>;

struct BoardCell {
  std::int32_t kind = 0;  // 0: empty place; kCoveredKind: not seen
  Bytes sample;           // the tile sample of the last analysis; empty before the first
};

// Byte-string equality: equal lengths and equal bytes; two empty strings are equal.
inline bool SamplesEqual(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

struct BoardGrid {
  std::array<BoardCell, kCellCount> cells;  // storage slot = CellIndex - 1
  std::int32_t kindCounter = 0;             // the last kind number given out
  Bytes emptyReference;                     // empty: not held yet

  BoardCell& At(int index) { return cells[index - 1]; }
  const BoardCell& At(int index) const { return cells[index - 1]; }
  BoardCell& At(CellPos p) { return At(CellIndex(p)); }
  const BoardCell& At(CellPos p) const { return At(CellIndex(p)); }
  bool Empty(CellPos p) const { return At(p).kind == 0; }
};

}  // namespace lanxi
