#include "solver/board_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "practice/layouts.h"
#include "practice/link_search.h"
#include "solver/link_tests.h"

namespace lanxi {
namespace {

practice::Board FullDeal(std::uint64_t seed, int kinds) {
  return practice::RandomBoard(seed, practice::kFullPairs, kinds);
}

BoardGrid GridOf(const practice::Board& board) {
  BoardGrid grid;
  for (int i = 0; i < kCellCount; ++i) grid.cells[i].kind = board.kinds[i];
  return grid;
}

practice::Place PlaceOf(CellPos p) { return practice::Place{p.column, p.row}; }

int TileCount(const BoardGrid& grid) {
  int tiles = 0;
  for (const BoardCell& cell : grid.cells) tiles += cell.kind != 0;
  return tiles;
}

// Takes the plan's pairs one by one, each checked against the link rule and the practice
// game's own search when its turn comes; returns the tiles left.
int Replay(BoardGrid grid, const BoardPlan& plan, const std::string& board) {
  practice::Board referee;
  for (int i = 0; i < kCellCount; ++i) referee.kinds[i] = grid.cells[i].kind;
  for (std::size_t n = 0; n < plan.pairs.size(); ++n) {
    const auto [a, b] = plan.pairs[n];
    const std::string where = board + ", pair " + std::to_string(n);
    EXPECT_NE(a, b) << where;
    EXPECT_NE(grid.At(a).kind, 0) << where;
    EXPECT_EQ(grid.At(a).kind, grid.At(b).kind) << where;
    EXPECT_TRUE(TestLink(grid, a, b)) << where;
    EXPECT_TRUE(practice::CanLink(referee, PlaceOf(a), PlaceOf(b), {})) << where;
    grid.At(a).kind = grid.At(b).kind = 0;
    referee.At(PlaceOf(a)) = referee.At(PlaceOf(b)) = 0;
  }
  return TileCount(grid);
}

void ExpectSound(const BoardGrid& grid, const BoardPlan& plan, const std::string& board) {
  EXPECT_EQ(Replay(grid, plan, board), plan.tilesLeft) << board;
  EXPECT_EQ(plan.complete, plan.tilesLeft == 0) << board;
  EXPECT_FALSE(plan.complete && plan.exhausted) << board;
}

TEST(BoardPlanTest, EveryPlannedPairLinksWhenItsTurnComes) {
  int complete = 0, fallbacks = 0;
  for (int kinds : {26, 36}) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
      const BoardGrid grid = GridOf(FullDeal(seed, kinds));
      const BoardPlan plan = PlanBoard(grid, PlanBudget{2000});
      ExpectSound(grid, plan, std::to_string(kinds) + " kinds, seed " + std::to_string(seed));
      (plan.complete ? complete : fallbacks) += 1;
    }
  }
  // Both kinds of answer are checked: full clears and fallback orders.
  EXPECT_GT(complete, 0);
  EXPECT_GT(fallbacks, 0);
}

TEST(BoardPlanTest, SameGridSamePlan) {
  for (int kinds : {26, 36}) {
    const BoardGrid grid = GridOf(FullDeal(7, kinds));
    const BoardPlan first = PlanBoard(grid, PlanBudget{3000});
    const BoardPlan second = PlanBoard(grid, PlanBudget{3000});
    EXPECT_EQ(first.pairs, second.pairs);
    EXPECT_EQ(first.positions, second.positions);
  }
}

TEST(BoardPlanTest, ClearsABoardTheFirstPairOrderStrands) {
  const practice::Board deal = FullDeal(4, 26);
  ASSERT_FALSE(practice::PlayerOrderClears(deal));
  const BoardGrid grid = GridOf(deal);
  const BoardPlan plan = PlanBoard(grid);
  EXPECT_TRUE(plan.complete);
  EXPECT_EQ(plan.pairs.size(), 104u);
  ExpectSound(grid, plan, "seed 4");
}

// Two kinds crossed in a square: each pair's every path runs over a tile of the other.
BoardGrid CrossedSquare() {
  BoardGrid grid;
  grid.At(CellPos{9, 5}).kind = 1;
  grid.At(CellPos{10, 6}).kind = 1;
  grid.At(CellPos{10, 5}).kind = 2;
  grid.At(CellPos{9, 6}).kind = 2;
  return grid;
}

TEST(BoardPlanTest, ProvesACrossedSquareUnclearable) {
  const BoardPlan plan = PlanBoard(CrossedSquare());
  EXPECT_TRUE(plan.exhausted);
  EXPECT_FALSE(plan.complete);
  EXPECT_TRUE(plan.pairs.empty());
  EXPECT_EQ(plan.tilesLeft, 4);
}

TEST(BoardPlanTest, FallbackTakesEverythingButTheStuckTiles) {
  BoardGrid grid = CrossedSquare();
  // Pairs elsewhere, one of them only linkable once another is gone.
  for (const auto& [pos, kind] : std::vector<std::pair<CellPos, int>>{
           {{1, 1}, 3}, {{3, 1}, 3}, {{2, 1}, 4}, {{2, 2}, 4}, {{15, 9}, 5}, {{19, 11}, 5}})
    grid.At(pos).kind = kind;
  const BoardPlan plan = PlanBoard(grid);
  EXPECT_TRUE(plan.exhausted);
  EXPECT_EQ(plan.tilesLeft, 4);
  EXPECT_EQ(plan.pairs.size(), 3u);
  ExpectSound(grid, plan, "crossed square and three pairs");
}

TEST(BoardPlanTest, KindWithAnOddCountLeavesATileAndIsNoFullClear) {
  BoardGrid grid;
  for (CellPos p : {CellPos{1, 1}, CellPos{5, 1}, CellPos{9, 1}}) grid.At(p).kind = 7;
  grid.At(CellPos{3, 3}).kind = grid.At(CellPos{3, 7}).kind = 8;
  const BoardPlan plan = PlanBoard(grid);
  EXPECT_FALSE(plan.complete);
  EXPECT_TRUE(plan.exhausted);
  EXPECT_EQ(plan.tilesLeft, 1);
  ExpectSound(grid, plan, "odd kind");
}

TEST(BoardPlanTest, EmptyBoardNeedsNoPairs) {
  const BoardPlan plan = PlanBoard(BoardGrid{});
  EXPECT_TRUE(plan.complete);
  EXPECT_TRUE(plan.pairs.empty());
  EXPECT_EQ(plan.tilesLeft, 0);
}

// A crowded block in the middle of the board (columns x rows cells, one pair of each kind
// but a few), often unclearable: the search with every pruning must reach the same verdict as
// the plain search.
struct Block {
  int columns;
  int rows;
  int kinds;
};

BoardGrid CrowdedBlock(Block block, std::uint64_t seed) {
  practice::Random random(seed);
  std::vector<int> kinds;
  for (int p = 0; p < block.columns * block.rows / 2; ++p)
    kinds.insert(kinds.end(), 2, p % block.kinds + 1);
  random.Shuffle(kinds.begin(), kinds.end());
  BoardGrid grid;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const int n = static_cast<int>(i);
    grid.At(CellPos{8 + n % block.columns, 4 + n / block.columns}).kind = kinds[i];
  }
  return grid;
}

TEST(BoardPlanTest, PruningsKeepTheVerdictOfThePlainSearch) {
  const PlanSearchOptions plain{false, false, false, false, false};
  const std::vector<std::pair<std::string, PlanSearchOptions>> variants = {
      {"all", {}},
      {"no ordering", {false, true, true, true, true}},
      {"no dead positions", {true, false, true, true, true}},
      {"no forced pairs", {true, true, false, true, true}},
      {"no transpositions", {true, true, true, false, true}},
      {"no sleep sets", {true, true, true, true, false}},
  };
  int unclearable = 0, clearable = 0;
  for (Block block : {Block{5, 4, 10}, Block{6, 4, 9}}) {
    for (std::uint64_t seed = 1; seed <= 25; ++seed) {
      const BoardGrid grid = CrowdedBlock(block, seed);
      const BoardPlan reference = PlanBoard(grid, PlanBudget{1'000'000}, plain);
      ASSERT_TRUE(reference.complete || reference.exhausted) << "seed " << seed;
      (reference.exhausted ? unclearable : clearable) += 1;
      for (const auto& [name, options] : variants) {
        const BoardPlan plan = PlanBoard(grid, PlanBudget{1'000'000}, options);
        const std::string board = std::to_string(block.columns) + " x " +
                                  std::to_string(block.rows) + ", seed " + std::to_string(seed) +
                                  ", " + name;
        EXPECT_EQ(plan.complete, reference.complete) << board;
        EXPECT_EQ(plan.exhausted, reference.exhausted) << board;
        ExpectSound(grid, plan, board);
      }
    }
  }
  EXPECT_GT(unclearable, 5);
  EXPECT_GT(clearable, 5);
}

TEST(BoardPlanTest, ABudgetTooSmallGivesTheBestOrderFoundSoFar) {
  const BoardGrid grid = GridOf(FullDeal(4, 26));  // clearable
  const BoardPlan plan = PlanBoard(grid, PlanBudget{1});
  EXPECT_FALSE(plan.exhausted);
  EXPECT_EQ(plan.positions, 1);
  ExpectSound(grid, plan, "budget 1");
  EXPECT_EQ(plan.tilesLeft, 208);
}

}  // namespace
}  // namespace lanxi
