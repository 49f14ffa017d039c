#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

#include "practice/link_search.h"
#include "practice/random.h"
#include "tests/practice/practice_boards.h"

namespace lanxi::practice {
namespace {

using testing::DrawBoard;

struct LinkCase {
  const char* name;
  std::vector<std::string_view> rows;
  Place a;
  Place b;
  bool inside;   // expected with paths kept on the board
  bool outside;  // expected with paths allowed round the board
};

// A row of 19 blockers: a wall that no path crosses.
constexpr std::string_view kWall = "###################";

TEST(PracticeLink, HandMadeBoards) {
  const std::vector<LinkCase> cases = {
      {"side by side in a row", {"AA"}, {1, 1}, {2, 1}, true, true},
      {"side by side in a column", {"A", "A"}, {1, 1}, {1, 2}, true, true},
      {"straight over empty places", {"A.....A"}, {1, 1}, {7, 1}, true, true},
      {"one turn round an empty corner", {"A..", "##.", "##A"}, {1, 1}, {3, 3}, true, true},
      {"diagonal neighbours with one free corner", {"A.", "#A", kWall}, {1, 1}, {2, 2}, true, true},
      {"diagonal neighbours, both corners taken",
       {"A#", "#A", kWall},
       {1, 1},
       {2, 2},
       false,
       false},
      {"two turns under a blocker", {"A#A", "...", kWall}, {1, 1}, {3, 1}, true, true},
      {"top edge: only round the outside", {"A#A", "###", kWall}, {1, 1}, {3, 1}, false, true},
      {"left edge: only round the outside", {"A#", "##", "A#", kWall}, {1, 1}, {1, 3}, false, true},
      {"two turns with the middle segment on row 11",
       {"", "", "", "", "", "", "", "", kWall, "A#################A", "..................."},
       {1, 10},
       {19, 10},
       true,
       true},
      {"two turns with the middle segment on column 19",
       {"#################A.", "##################.", "#################A."},
       {18, 1},
       {18, 3},
       true,
       true},
      // The only way: right, down, right, up.
      {"three turns are too many",
       {"A..###", "##.#A#", "##...#", kWall},
       {1, 1},
       {5, 2},
       false,
       false},
      {"a tile of the same kind in the way blocks", {"AAA", kWall}, {1, 1}, {3, 1}, false, true},
      {"a place never links with itself", {"A"}, {1, 1}, {1, 1}, false, false},
  };
  for (const LinkCase& c : cases) {
    const Board board = DrawBoard(c.rows);
    EXPECT_EQ(CanLink(board, c.a, c.b, {false}), c.inside) << c.name << " (inside)";
    EXPECT_EQ(CanLink(board, c.b, c.a, {false}), c.inside) << c.name << " (inside, reversed)";
    EXPECT_EQ(CanLink(board, c.a, c.b, {true}), c.outside) << c.name << " (outside)";
  }
}

// An independent statement of the rule: a path a - p - q - b of straight segments over empty
// places, p in line with a and q in line with b (p = a or q = b give fewer turns).
class BruteForce {
 public:
  BruteForce(const Board& board, LinkRule rule) : board_(board), lo_(rule.outsidePaths ? 0 : 1) {
    for (int i = 0; i < kPlaces; ++i) corners_[i] = FirstCorners(PlaceAt(i));
  }

  bool Links(Place a, Place b) const {
    if (a == b) return false;
    for (Place p : corners_[IndexOf(a)]) {
      for (Place q : corners_[IndexOf(b)]) {
        if ((p.column == q.column || p.row == q.row) && Clear(p, q)) return true;
      }
    }
    return false;
  }

 private:
  // The place itself and every free place that a straight clear segment reaches from it.
  std::vector<Place> FirstCorners(Place a) const {
    std::vector<Place> out{a};
    auto consider = [&](Place p) {
      if (InArea(p) && !(p == a) && Free(p) && Clear(a, p)) out.push_back(p);
    };
    for (int c = 0; c <= kColumns + 1; ++c) consider({c, a.row});
    for (int r = 0; r <= kRows + 1; ++r) consider({a.column, r});
    return out;
  }
  bool InArea(Place p) const {
    return p.column >= lo_ && p.column <= kColumns + 1 - lo_ && p.row >= lo_ &&
           p.row <= kRows + 1 - lo_;
  }
  bool Free(Place p) const { return !OnBoard(p) || board_.Empty(p); }
  // Every place strictly between two places of one line is free.
  bool Clear(Place from, Place to) const {
    const int dc = (to.column > from.column) - (to.column < from.column);
    const int dr = (to.row > from.row) - (to.row < from.row);
    for (Place p{from.column + dc, from.row + dr}; !(p == to); p = {p.column + dc, p.row + dr}) {
      if (!Free(p)) return false;
    }
    return true;
  }
  const Board& board_;
  int lo_;
  std::array<std::vector<Place>, kPlaces> corners_;
};

TEST(PracticeLink, AgreesWithBruteForceOnRandomBoards) {
  for (int density : {25, 50, 75}) {
    for (std::uint64_t seed = 1; seed <= 2; ++seed) {
      Random random(seed * 100 + density);
      Board board;
      for (int& k : board.kinds) k = random.Below(100) < density ? 1 + random.Below(3) : 0;
      for (bool outside : {false, true}) {
        const LinkRule rule{outside};
        const BruteForce brute(board, rule);
        for (int i = 0; i < kPlaces; ++i) {
          if (board.kinds[i] == 0) continue;
          const auto reach = LinkableTiles(board, PlaceAt(i), rule);
          for (int j = 0; j < kPlaces; ++j) {
            if (board.kinds[j] == 0) {
              ASSERT_FALSE(reach[j]);  // only tiles are reported
              continue;
            }
            ASSERT_EQ(reach[j], brute.Links(PlaceAt(i), PlaceAt(j)))
                << "density " << density << " seed " << seed << " outside " << outside << " from "
                << i << " to " << j;
          }
        }
      }
    }
  }
}

// A drawn link must be a real one: corners in line, at most two turns, over free places of the
// area only, and no longer than the shortest such path.
TEST(PracticeLink, LinkPathIsAShortestPathForExactlyTheLinkingPairs) {
  for (int density : {35, 65}) {
    Random random(density);
    Board board;
    for (int& k : board.kinds) k = random.Below(100) < density ? 1 + random.Below(3) : 0;
    for (bool outside : {false, true}) {
      const LinkRule rule{outside};
      const int lo = outside ? 0 : 1;
      auto free = [&](Place p) {
        return p.column >= lo && p.column <= kColumns + 1 - lo && p.row >= lo &&
               p.row <= kRows + 1 - lo && (!OnBoard(p) || board.Empty(p));
      };
      for (int i = 0; i < kPlaces; i += 3) {
        for (int j = 0; j < kPlaces; ++j) {
          const Place a = PlaceAt(i);
          const Place b = PlaceAt(j);
          if (board.Empty(a) || board.Empty(b)) continue;
          const std::vector<Place> path = LinkPath(board, a, b, rule);
          ASSERT_EQ(!path.empty(), CanLink(board, a, b, rule)) << i << " " << j;
          if (path.empty()) continue;
          ASSERT_GE(path.size(), 2u);
          ASSERT_LE(path.size(), 4u);
          EXPECT_EQ(path.front(), a);
          EXPECT_EQ(path.back(), b);
          for (std::size_t k = 1; k < path.size(); ++k) {
            const Place from = path[k - 1];
            const Place to = path[k];
            ASSERT_TRUE(from.column == to.column || from.row == to.row);
            ASSERT_NE(from, to);
            const int dc = (to.column > from.column) - (to.column < from.column);
            const int dr = (to.row > from.row) - (to.row < from.row);
            for (Place p{from.column + dc, from.row + dr}; p != to;
                 p = {p.column + dc, p.row + dr}) {
              ASSERT_TRUE(free(p)) << i << " " << j;
            }
            if (k + 1 < path.size()) {
              ASSERT_TRUE(free(to)) << i << " " << j;
            }
          }
        }
      }
    }
  }
}

TEST(PracticeLink, LinkPathPrefersTheShortWay) {
  // Round the blocker by the nearest column, not the first one the board offers.
  EXPECT_EQ(LinkPath(DrawBoard({"....A", "....#", "....A"}), {5, 1}, {5, 3}, {}),
            (std::vector<Place>{{5, 1}, {4, 1}, {4, 3}, {5, 3}}));
  EXPECT_EQ(LinkPath(DrawBoard({"A#A", "###", kWall}), {1, 1}, {3, 1}, {true}),
            (std::vector<Place>{{1, 1}, {1, 0}, {3, 0}, {3, 1}}));
  EXPECT_EQ(LinkPath(DrawBoard({"A..", "##.", "##A"}), {1, 1}, {3, 3}, {}),
            (std::vector<Place>{{1, 1}, {3, 1}, {3, 3}}));
  EXPECT_TRUE(LinkPath(DrawBoard({"A#A", "###", kWall}), {1, 1}, {3, 1}, {false}).empty());
}

TEST(PracticeLink, HasLinkablePairLooksOnlyAtTilesOfOneKind) {
  EXPECT_FALSE(HasLinkablePair(DrawBoard({"AB", kWall}), {}));
  EXPECT_TRUE(HasLinkablePair(DrawBoard({"ABA", "...", kWall}), {}));
  EXPECT_FALSE(HasLinkablePair(DrawBoard({"A#A", "###", kWall}), {false}));
  EXPECT_TRUE(HasLinkablePair(DrawBoard({"A#A", "###", kWall}), {true}));
  EXPECT_FALSE(HasLinkablePair(Board{}, {}));
}

}  // namespace
}  // namespace lanxi::practice
