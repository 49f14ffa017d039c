#include "solver/link_masks.h"

#include <gtest/gtest.h>

#include <string>

#include "practice/layouts.h"
#include "practice/link_search.h"
#include "solver/link_tests.h"

namespace lanxi {
namespace {

// Every pair of tiles on boards from nearly empty to full: the bit-mask test answers as the
// link rule and as the practice game's breadth-first search.
TEST(LinkMasksTest, AgreesWithTheLinkRuleOnEveryPairOfTiles) {
  int links = 0, pairs = 0;
  for (int filled : {4, 30, 60, 90, 104}) {
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
      const practice::Board board = practice::RandomBoard(seed * 31 + filled, filled, 3);
      BoardGrid grid;
      for (int i = 0; i < kCellCount; ++i) grid.cells[i].kind = board.kinds[i];
      const LinkMasks masks = MasksOf(grid);
      const auto exposed = ExposedRows(masks);
      for (int a = 0; a < kCellCount; ++a) {
        if (board.kinds[a] == 0) continue;
        for (int b = a + 1; b < kCellCount; ++b) {
          if (board.kinds[b] == 0) continue;
          const CellPos pa = CellPosOf(a + 1), pb = CellPosOf(b + 1);
          const bool rule = TestLink(grid, pa, pb);
          const std::string where = std::to_string(filled) + " pairs, seed " +
                                    std::to_string(seed) + ", cells " + std::to_string(a) + " " +
                                    std::to_string(b);
          ASSERT_EQ(MasksLink(masks, a, b), rule) << where;
          ASSERT_EQ(practice::CanLink(board, practice::PlaceAt(a), practice::PlaceAt(b), {}), rule)
              << where;
          // The shortcut the planner takes: apart, both need an empty neighbour.
          if (rule && !Adjacent(a, b)) {
            ASSERT_TRUE(IsExposed(exposed, a) && IsExposed(exposed, b)) << where;
          }
          links += rule;
          ++pairs;
        }
      }
    }
  }
  EXPECT_GT(links, 0);
  EXPECT_LT(links, pairs);
}

TEST(LinkMasksTest, SetAndClearTrackOneCell) {
  LinkMasks masks;
  for (int cell : {0, 18, 19, 104, 190, 208}) {
    masks.Set(cell);
    EXPECT_TRUE(masks.Occupied(cell)) << cell;
    EXPECT_EQ(masks.rows[cell / kColumns], 1u << (cell % kColumns)) << cell;
    EXPECT_EQ(masks.columns[cell % kColumns], 1u << (cell / kColumns)) << cell;
    masks.Clear(cell);
    EXPECT_EQ(masks, LinkMasks{}) << cell;
  }
}

}  // namespace
}  // namespace lanxi
