// The boards the practice game deals, the player's pair order simulated on them, and the
// reshuffle.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "practice/board.h"
#include "practice/link_search.h"
#include "practice/random.h"

namespace lanxi::practice {

enum class Layout {
  kFull,          // 208 tiles in 104 pairs, one place empty
  kPlayerClears,  // a full board that the player's pair order clears to the last tile
  kSparse,        // a few pairs scattered over an otherwise empty board
  kNoPair,        // a full board on which no two tiles of one kind link
};

std::optional<Layout> ParseLayout(std::string_view name);
std::string_view LayoutName(Layout layout);

inline constexpr int kFullPairs = 104;
inline constexpr int kKinds = 36;
inline constexpr int kSparsePairs = 20;

struct Deal {
  Board board;
  std::uint64_t seed = 0;  // the seed that made this board (a search may move past the one asked)
};

// A board of `pairs` pairs of kinds 1..kinds (pair p gets kind p % kinds + 1) on random places.
Board RandomBoard(std::uint64_t seed, int pairs, int kinds);

// The board of a layout for a seed; kPlayerClears and kNoPair try seeds from `seed` on.
Deal DealLayout(Layout layout, std::uint64_t seed, LinkRule rule);

struct Pair {
  Place first;
  Place second;
  friend bool operator==(const Pair&, const Pair&) = default;
};

// The pair the player takes next: the smallest (index of first, index of second), first before
// second, of one kind, linked with at most two turns inside the board.
std::optional<Pair> PlayerOrderPair(const Board& board);

// Whether taking PlayerOrderPair again and again empties the board.
bool PlayerOrderClears(Board board);

// Deals the remaining tiles anew over the occupied places; when the tiles allow it, keeps
// dealing (a bounded number of times) until some pair links.
void Reshuffle(Board& board, Random& random, LinkRule rule);

}  // namespace lanxi::practice
