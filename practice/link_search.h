// The game's own link rule: two tiles link when a path of at most two turns joins them over
// empty places. Found by a breadth-first search over places, one layer per turn. Optionally
// the path may also run through a ring of empty places around the board, as in many games.
#pragma once

#include <array>
#include <vector>

#include "practice/board.h"

namespace lanxi::practice {

struct LinkRule {
  bool outsidePaths = false;  // paths may leave the board by one place all round
};

inline constexpr int kMaxTurns = 2;

// Every tile (occupied place) that a path of at most two turns from `from` reaches, by IndexOf.
// `from` itself is never included.
std::array<bool, kPlaces> LinkableTiles(const Board& board, Place from, LinkRule rule);

// Whether the tiles at a and b (two different places) link. The kinds are not compared.
bool CanLink(const Board& board, Place a, Place b, LinkRule rule);

// The shortest path of at most two turns from a to b, as its corners: a, the turning places
// (which may lie in the ring round the board), b. Empty when the tiles do not link. For drawing
// the link; CanLink is the rule.
std::vector<Place> LinkPath(const Board& board, Place a, Place b, LinkRule rule);

// Whether any two tiles of one kind link.
bool HasLinkablePair(const Board& board, LinkRule rule);

}  // namespace lanxi::practice
