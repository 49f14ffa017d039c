#include "solver/link_path.h"

#include <gtest/gtest.h>

#include <random>

#include "solver/link_tests.h"
#include "tests/solver/board_art.h"

namespace lanxi {
namespace {

using test::DrawBoard;

// Whether the path is one the link rule allows between first and second: legs along rows or
// columns, at most two turns, every cell on the way but the ends empty.
::testing::AssertionResult FollowsLinkRule(const BoardGrid& grid, const LinkPath& path,
                                           CellPos first, CellPos second) {
  const auto& pts = path.points;
  if (pts.size() < 2 || pts.size() > 4) return ::testing::AssertionFailure() << pts.size();
  if (!(pts.front() == first) || !(pts.back() == second))
    return ::testing::AssertionFailure() << "ends";
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    const CellPos a = pts[i], b = pts[i + 1];
    if (a == b || (a.row != b.row && a.column != b.column))
      return ::testing::AssertionFailure() << "leg " << i << " is not straight";
    const int dc = (b.column > a.column) - (b.column < a.column);
    const int dr = (b.row > a.row) - (b.row < a.row);
    for (CellPos p{a.column + dc, a.row + dr};; p.column += dc, p.row += dr) {
      if (p == b && i + 2 == pts.size()) break;  // second's own tile
      if (!grid.Empty(p))
        return ::testing::AssertionFailure()
               << "leg " << i << " crosses a tile at " << p.column << "," << p.row;
      if (p == b) break;
    }
  }
  return ::testing::AssertionSuccess();
}

struct PathCase {
  const char* name;
  std::vector<std::string> board;  // 'A' twice: the pair
  std::vector<CellPos> points;     // the expected path
};

TEST(LinkPath, MarksTheWayTheLinkRuleTakes) {
  const PathCase cases[] = {
      {"straight over empty places",
       {"###################", "#A...A#############"},
       {{2, 2}, {6, 2}}},
      {"one turn",
       {"###################", "#A.....############", "######.############", "######A############"},
       {{2, 2}, {7, 2}, {7, 4}}},
      {"two turns round a tile between",
       {"###################", "#A#A###############", "#...###############"},
       {{2, 2}, {2, 3}, {4, 3}, {4, 2}}},
      {"along the board's top edge",
       {"...................", "#A#######A#########"},
       {{2, 2}, {2, 1}, {10, 1}, {10, 2}}},
      {"along the board's right edge",
       {"#################A.", "##################.", "#################A."},
       {{18, 1}, {19, 1}, {19, 3}, {18, 3}}},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ArtBoard art = DrawBoard(c.board);
    const std::optional<LinkPath> path = FindLinkPath(art.grid, c.points.front(), c.points.back());
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->points, c.points);
    EXPECT_TRUE(FollowsLinkRule(art.grid, *path, c.points.front(), c.points.back()));
  }
}

TEST(LinkPath, NoneWhereTheLinkRuleFindsNone) {
  // The way round would leave the board: the rule keeps paths on it.
  const test::ArtBoard art = DrawBoard({"#A#A###############", "###################"});
  EXPECT_FALSE(FindLinkPath(art.grid, {2, 1}, {4, 1}));
  EXPECT_FALSE(FindLinkPath(art.grid, {2, 1}, {2, 1}));
}

TEST(LinkPath, AgreesWithTheLinkTestOnRandomBoards) {
  std::mt19937 random(29);
  int linked = 0;
  for (int board = 0; board < 300; ++board) {
    BoardGrid grid;
    const int fill = 30 + board % 60;  // percent of places with a tile
    for (BoardCell& cell : grid.cells) cell.kind = int(random() % 100) < fill ? 1 : 0;
    for (int k = 0; k < 40; ++k) {
      const CellPos a = CellPosOf(int(random() % kCellCount) + 1);
      const CellPos b = CellPosOf(int(random() % kCellCount) + 1);
      if (a == b) continue;
      grid.At(a).kind = grid.At(b).kind = 1;
      const std::optional<LinkPath> path = FindLinkPath(grid, a, b);
      ASSERT_EQ(path.has_value(), TestLink(grid, a, b));
      if (path) {
        ++linked;
        ASSERT_TRUE(FollowsLinkRule(grid, *path, a, b));
      }
    }
  }
  EXPECT_GT(linked, 500);  // the boards gave the paths something to find
}

}  // namespace
}  // namespace lanxi
