// The first-pair order: the earliest tile in row-major order with a linkable later partner of
// its kind, and of its partners the earliest. A board in, a pair (or none) out.
#pragma once

#include <optional>
#include <vector>

#include "board/board_grid.h"
#include "solver/tile_pair.h"

namespace lanxi {

struct PairSearch {
  std::optional<TilePair> pair;  // none: no linkable pair is left
  int blockedWalks = 0;          // two-turn walks that ran into a tile on the way
};

PairSearch FindFirstPair(const BoardGrid& grid);

using CandidateList = std::vector<CellPos>;

// Every cell after firstIndex (row-major) whose kind equals kind.
CandidateList CollectCandidates(const BoardGrid& grid, int firstIndex, std::int32_t kind);

}  // namespace lanxi
