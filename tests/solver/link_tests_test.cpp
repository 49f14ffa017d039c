#include "solver/link_tests.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "tests/solver/board_art.h"

namespace lanxi {
namespace {

using test::DrawBoard;

// --- An independent reference: breadth-first search over (cell, heading) -------------------

constexpr int kUnreachable = 3;

// Fewest turns of a path from `from` to each cell, moving only through empty cells of the
// board; a path may end on an occupied cell but not pass it. kUnreachable when more than two
// turns would be needed or no path exists.
std::array<int, kCellCount + 1> FewestTurns(const BoardGrid& grid, CellPos from) {
  constexpr int kDc[] = {0, 0, 1, -1};
  constexpr int kDr[] = {1, -1, 0, 0};
  struct State {
    CellPos at;
    int heading;
    int turns;
  };
  std::array<int, kCellCount + 1> result;
  result.fill(kUnreachable);
  std::vector<std::array<int, 4>> best(kCellCount + 1, {9, 9, 9, 9});
  std::deque<State> queue;
  auto step = [&](CellPos p, int heading, int turns) {
    const CellPos n{p.column + kDc[heading], p.row + kDr[heading]};
    if (turns > 2 || n.column < 1 || n.column > kColumns || n.row < 1 || n.row > kRows) return;
    if (n == from) return;
    const int index = CellIndex(n);
    result[index] = std::min(result[index], turns);
    if (!grid.Empty(n) || best[index][heading] <= turns) return;
    best[index][heading] = turns;
    queue.push_back(State{n, heading, turns});
  };
  for (int heading = 0; heading < 4; ++heading) step(from, heading, 0);
  while (!queue.empty()) {
    const State s = queue.front();
    queue.pop_front();
    if (best[CellIndex(s.at)][s.heading] < s.turns) continue;
    for (int heading = 0; heading < 4; ++heading)
      step(s.at, heading, s.turns + (heading == s.heading ? 0 : 1));
  }
  return result;
}

bool ShareLine(CellPos a, CellPos b) { return a.row == b.row || a.column == b.column; }

TEST(LinkTests, AgreeWithBreadthFirstSearchOnRandomBoards) {
  std::mt19937 random(20240611);
  for (double density : {0.1, 0.3, 0.5, 0.65, 0.8, 0.95}) {
    for (int round = 0; round < 4; ++round) {
      BoardGrid grid;
      std::bernoulli_distribution occupied(density);
      std::vector<CellPos> tiles;
      for (int index = 1; index <= kCellCount; ++index) {
        if (!occupied(random)) continue;
        grid.At(index).kind = 1;
        tiles.push_back(CellPosOf(index));
      }
      int links = 0, apart = 0;
      for (CellPos a : tiles) {
        const auto turns = FewestTurns(grid, a);
        for (CellPos b : tiles) {
          if (a == b) continue;
          const int t = turns[CellIndex(b)];
          ASSERT_EQ(TestLink(grid, a, b), t < kUnreachable)
              << "density " << density << " (" << a.column << "," << a.row << ") to (" << b.column
              << "," << b.row << ") needs " << t << " turns";
          ASSERT_EQ(TestStraightLink(grid, a, b), t == 0);
          ASSERT_EQ(TestOneTurnLink(grid, a, b), !ShareLine(a, b) && t <= 1);
          (t < kUnreachable ? links : apart) += 1;
        }
      }
      if (density > 0.2 && density < 0.9) {  // both answers are exercised
        EXPECT_GT(links, 0);
        EXPECT_GT(apart, 0);
      }
    }
  }
}

// --- Named cases ---------------------------------------------------------------------------

struct LinkCase {
  const char* name;
  std::vector<std::string> art;  // A and B are the two positions; undrawn rows are full
  bool straight;
  bool oneTurn;
  bool link;
  char rest = '#';
};

TEST(LinkTests, NamedBoards) {
  const std::vector<LinkCase> cases = {
      {"side by side in a row", {"AB#################"}, true, false, true},
      {"side by side in a column",
       {"A##################", "B##################"},
       true,
       false,
       true},
      {"row with only empty cells between", {"#A....B############"}, true, false, true},
      {"row with a tile between", {"#A..#.B############"}, false, false, false},
      {"diagonal, both other corners occupied",
       {"A##################", "#B#################"},
       false,
       false,
       false},
      {"diagonal, upper right corner empty",
       {"A.#################", "#B#################"},
       false,
       true,
       true},
      {"diagonal, lower left corner empty",
       {"A##################", ".B#################"},
       false,
       true,
       true},
      {"row 1 around a tile through row 2",
       {"##A.#.B############", "##.....############"},
       false,
       false,
       true},
      {"row 1 with row 2 blocked: no way round outside the board",
       {"##A.#.B############", "##..#..############"},
       false,
       false,
       false},
      {"middle segment along row 1",
       {"##......###########", "##A####B###########"},
       false,
       false,
       true},
      {"middle segment along row 11",
       {"###################", "###################", "###################", "###################",
        "###################", "###################", "###################", "###################",
        "###################", "##A####B###########", "##......###########"},
       false,
       false,
       true},
      {"middle segment along column 1",
       {"###################", "###################", ".A#################", ".##################",
        ".##################", ".##################", ".##################", ".B#################"},
       false,
       false,
       true},
      {"middle segment along column 19",
       {"###################", "###################", "#################A.", "##################.",
        "##################.", "##################.", "##################.", "#################B."},
       false,
       false,
       true},
      {"shared row on an empty board: straight, never one turn",
       {"A.....B............"},
       true,
       false,
       true,
       '.'},
      {"shared column on an empty board",
       {"A..................", "...................", "B.................."},
       true,
       false,
       true,
       '.'},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ArtBoard board = DrawBoard(c.art, c.rest);
    const CellPos a = board.Where('A');
    const CellPos b = board.Where('B');
    EXPECT_EQ(TestStraightLink(board.grid, a, b), c.straight);
    EXPECT_EQ(TestOneTurnLink(board.grid, a, b), c.oneTurn);
    EXPECT_EQ(TestLink(board.grid, a, b), c.link);
    EXPECT_EQ(TestLink(board.grid, b, a), c.link);
  }
}

TEST(LinkTests, APositionNeverLinksWithItself) {
  for (char rest : {'.', '#'}) {
    const BoardGrid grid = DrawBoard({}, rest).grid;
    for (CellPos p : {CellPos{1, 1}, CellPos{10, 6}, CellPos{19, 11}}) {
      EXPECT_FALSE(TestStraightLink(grid, p, p));
      EXPECT_FALSE(TestOneTurnLink(grid, p, p));
      EXPECT_FALSE(TestTwoTurnLink(grid, p, p));
      EXPECT_FALSE(TestLink(grid, p, p));
    }
  }
}

TEST(LinkTests, StraightTowardAnEmptyCellDoesNotLinkButOneTurnServesEmptyCorners) {
  const BoardGrid grid = DrawBoard({"A.................."}, '.').grid;
  EXPECT_FALSE(TestStraightLink(grid, CellPos{1, 1}, CellPos{7, 1}));
  EXPECT_FALSE(TestStraightLink(grid, CellPos{1, 1}, CellPos{1, 5}));
  // The two-turn test relies on the one-turn test accepting an empty second cell.
  EXPECT_TRUE(TestOneTurnLink(grid, CellPos{1, 1}, CellPos{7, 5}));
}

struct BlockedWalkCase {
  const char* name;
  std::vector<std::string> art;  // undrawn rows are full
  bool linked;
  int blockedWalks;
};

TEST(LinkTests, TwoTurnTestCountsEachWalkEndingOnATile) {
  const std::vector<BlockedWalkCase> cases = {
      {"all four walks end on tiles",
       {"###################", "###################", "##A################", "###################",
        "###################", "#########B#########"},
       false,
       4},
      {"every walk runs to the board's edge",
       {"#########.#########", "#########.#########", "##A######.#########", "#########.#########",
        "#########.#########", ".........B.........", "#########.#########", "#########.#########",
        "#########.#########", "#########.#########", "#########.#########"},
       false,
       0},
      {"the first walk (down) succeeds at once",
       {"###################", "###################", "###################", "###################",
        "###################", "#########B#########", "####......#########", "####A##############"},
       true,
       0},
      {"the down walk ends on a tile, the up walk succeeds",
       {"###################", "###################", "###################", "####A##############",
        "####......#########", "#########B#########"},
       true,
       1},
  };
  for (const BlockedWalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ArtBoard board = DrawBoard(c.art);
    const CellPos a = board.Where('A');
    const CellPos b = board.Where('B');
    int blocked = 0;
    EXPECT_EQ(TestTwoTurnLink(board.grid, a, b, &blocked), c.linked);
    EXPECT_EQ(blocked, c.blockedWalks);
    blocked = 0;
    EXPECT_EQ(TestLink(board.grid, a, b, &blocked), c.linked);
    EXPECT_EQ(blocked, c.blockedWalks);
  }
}

}  // namespace
}  // namespace lanxi
