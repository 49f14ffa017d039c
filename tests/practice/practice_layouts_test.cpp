#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "practice/layouts.h"
#include "tests/practice/practice_boards.h"

namespace lanxi::practice {
namespace {

using testing::DrawBoard;

std::map<int, int> KindCounts(const Board& board) {
  std::map<int, int> counts;
  for (int k : board.kinds) {
    if (k != 0) ++counts[k];
  }
  return counts;
}

void ExpectWholePairs(const Board& board, int tiles, const char* what) {
  EXPECT_EQ(board.TileCount(), tiles) << what;
  for (auto [kind, count] : KindCounts(board)) {
    EXPECT_EQ(count % 2, 0) << what << ": kind " << kind << " has " << count << " tiles";
  }
}

TEST(PracticeLayouts, FullBoardsHold104PairsOfAFewDozenKindsAndOneEmptyPlace) {
  for (std::uint64_t seed : {1u, 2u, 77u}) {
    const Board board = DealLayout(Layout::kFull, seed, {}).board;
    ExpectWholePairs(board, 208, "full");
    EXPECT_EQ(kPlaces - board.TileCount(), 1);
    EXPECT_EQ(KindCounts(board).size(), static_cast<std::size_t>(kKinds));
  }
  EXPECT_EQ(DealLayout(Layout::kFull, 5, {}).board, DealLayout(Layout::kFull, 5, {}).board);
  EXPECT_NE(DealLayout(Layout::kFull, 5, {}).board, DealLayout(Layout::kFull, 6, {}).board);
}

TEST(PracticeLayouts, SparseBoardsHoldAFewPairs) {
  const Board board = DealLayout(Layout::kSparse, 3, {}).board;
  ExpectWholePairs(board, 2 * kSparsePairs, "sparse");
}

TEST(PracticeLayouts, PlayerOrderTakesTheSmallestLinkablePair) {
  // A at (1,1) links with (5,1) and (2,3): (5,1) comes first in row-major order.
  EXPECT_EQ(PlayerOrderPair(DrawBoard({"A...A", "", ".A"})), (Pair{{1, 1}, {5, 1}}));
  // The first tile has no linkable partner (boxed in by single tiles); the later pair is taken.
  EXPECT_EQ(PlayerOrderPair(DrawBoard({"AC.BB", "DE", "A"})), (Pair{{4, 1}, {5, 1}}));
  // Only a path round the outside would link these: the player does not take them.
  EXPECT_EQ(PlayerOrderPair(DrawBoard({"ACA", "DEF"})), std::nullopt);
  EXPECT_EQ(PlayerOrderPair(Board{}), std::nullopt);
}

TEST(PracticeLayouts, ClearableBoardIsClearedByThePlayersOrderToTheLastTile) {
  for (std::uint64_t seed : {1u, 40u}) {
    const Deal deal = DealLayout(Layout::kPlayerClears, seed, {});
    EXPECT_GE(deal.seed, seed);
    EXPECT_EQ(deal.board, DealLayout(Layout::kFull, deal.seed, {}).board);
    ExpectWholePairs(deal.board, 208, "clearable");

    Board board = deal.board;
    int pairs = 0;
    while (auto pair = PlayerOrderPair(board)) {
      ASSERT_EQ(board.At(pair->first), board.At(pair->second));
      ASSERT_TRUE(CanLink(board, pair->first, pair->second, {}));
      board.At(pair->first) = 0;
      board.At(pair->second) = 0;
      ++pairs;
    }
    EXPECT_EQ(pairs, kFullPairs);
    EXPECT_EQ(board.TileCount(), 0);
  }
  // Most full boards are not cleared that way, so the search really chooses.
  int cleared = 0;
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    cleared += PlayerOrderClears(DealLayout(Layout::kFull, seed, {}).board);
  }
  EXPECT_LT(cleared, 10);
}

TEST(PracticeLayouts, NoPairBoardHasTilesButNoLinkablePair) {
  for (bool outside : {false, true}) {
    const Board board = DealLayout(Layout::kNoPair, 9, {outside}).board;
    ExpectWholePairs(board, 208, "nopair");
    EXPECT_FALSE(HasLinkablePair(board, {outside})) << "outside " << outside;
  }
}

TEST(PracticeLayouts, ReshuffleKeepsTheTilesAndTheirPlacesAndMakesAPair) {
  Board board = DealLayout(Layout::kNoPair, 4, {}).board;
  board.At({3, 3}) = 0;  // a few gaps, as in a game under way
  board.At({10, 7}) = 0;
  const Board before = board;
  Random random(11);
  Reshuffle(board, random, {});
  EXPECT_NE(board, before);
  EXPECT_EQ(KindCounts(board), KindCounts(before));
  for (int i = 0; i < kPlaces; ++i) EXPECT_EQ(board.kinds[i] == 0, before.kinds[i] == 0) << i;
  EXPECT_TRUE(HasLinkablePair(board, {}));
}

TEST(PracticeLayouts, ReshuffleOfTilesThatCanNeverPairKeepsThem) {
  Board board = DrawBoard({"A.B.C"});
  Random random(2);
  Reshuffle(board, random, {});
  EXPECT_EQ(KindCounts(board), KindCounts(DrawBoard({"A.B.C"})));
  EXPECT_EQ(board.TileCount(), 3);
}

TEST(PracticeLayouts, LayoutNamesRoundTrip) {
  for (Layout layout : {Layout::kFull, Layout::kPlayerClears, Layout::kSparse, Layout::kNoPair}) {
    EXPECT_EQ(ParseLayout(LayoutName(layout)), layout);
  }
  EXPECT_EQ(ParseLayout("bogus"), std::nullopt);
}

}  // namespace
}  // namespace lanxi::practice
