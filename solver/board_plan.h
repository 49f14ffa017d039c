// The board planner: an order of pairs that clears a board completely, each pair linkable
// when its turn comes, found by a bounded depth-first search; or, when none is found within
// the budget, the order that left the fewest tiles. Pure and deterministic for a given grid.
#pragma once

#include <cstdint>
#include <vector>

#include "board/board_grid.h"
#include "solver/tile_pair.h"

namespace lanxi {

// Search positions to visit at most; a count rather than a time, so that a grid always gets
// the same plan. The default keeps the slowest plans of a full board near 50 ms natively.
struct PlanBudget {
  std::int64_t positions = 3000;
};

// What the search may use; everything is on by default (the switches exist for measuring).
struct PlanSearchOptions {
  bool orderMoves = true;      // best-looking pairs first instead of row-major order
  bool deadPositions = true;   // prune positions with tiles that can never be taken
  bool forcedPairs = true;     // take a pair that cannot be wrong without branching
  bool transpositions = true;  // remember positions (sets of taken tiles) proven dead
  bool sleepSets = true;       // do not try again pairs that commute with one tried before
};

struct BoardPlan {
  std::vector<TilePair> pairs;  // in the order to take them
  int tilesLeft = 0;            // tiles on the board after the last pair
  bool complete = false;        // tilesLeft == 0
  bool exhausted = false;       // the search finished: no order clears the board
  std::int64_t positions = 0;   // positions visited
};

BoardPlan PlanBoard(const BoardGrid& grid, PlanBudget budget = {}, PlanSearchOptions options = {});

}  // namespace lanxi
