// The practice game's board: 19 columns by 11 rows of places, each empty (kind 0) or holding
// a tile of some kind. Places are 1-based, column first, like the real game's grid.
#pragma once

#include <array>
#include <cstdint>

namespace lanxi::practice {

inline constexpr int kColumns = 19;
inline constexpr int kRows = 11;
inline constexpr int kPlaces = kColumns * kRows;  // 209

struct Place {
  int column = 0;
  int row = 0;
  friend bool operator==(const Place&, const Place&) = default;
};

constexpr bool OnBoard(Place p) {
  return p.column >= 1 && p.column <= kColumns && p.row >= 1 && p.row <= kRows;
}
// Row-major index 0..208.
constexpr int IndexOf(Place p) { return (p.row - 1) * kColumns + (p.column - 1); }
constexpr Place PlaceAt(int index) { return Place{index % kColumns + 1, index / kColumns + 1}; }

struct Board {
  std::array<int, kPlaces> kinds{};  // by IndexOf; 0 = empty place

  int& At(Place p) { return kinds[IndexOf(p)]; }
  int At(Place p) const { return kinds[IndexOf(p)]; }
  bool Empty(Place p) const { return At(p) == 0; }
  int TileCount() const;
  friend bool operator==(const Board&, const Board&) = default;
};

}  // namespace lanxi::practice
