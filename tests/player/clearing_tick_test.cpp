#include "player/clearing_tick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "input/tile_clicks.h"
#include "solver/link_tests.h"
#include "solver/pair_finder.h"
#include "tests/fake/fake_os.h"
#include "tests/solver/board_art.h"

namespace lanxi {
namespace {

using test::DrawBoard;
using Pair = std::pair<CellPos, CellPos>;

constexpr ScreenRect kGameRect{120, 45, 920, 645};

struct TickTest : testing::Test {
  fake::FakeClock clock;
  fake::FakeOs os{clock};
  GameWindowState game;
  ControlModel controls;

  void SetUp() override {
    game.SetWindow(os.AddWindow({"game", kGameRect, {}, {}}));
    game.SetRect(kGameRect);
  }

  // The pairs clicked since the input record was last cleared, checking that each is two
  // whole clicks: cursor to the point, then press and release carrying that same point.
  std::vector<Pair> ClickedPairs() {
    std::vector<Pair> pairs;
    EXPECT_EQ(os.input.size() % 4, 0u);
    auto positionOf = [](ScreenPoint p) {
      return CellPos{(p.x - kGameRect.left + 2) / 31, (p.y - kGameRect.top - 163) / 34};
    };
    for (std::size_t i = 0; i + 3 < os.input.size(); i += 4) {
      for (std::size_t k : {i, i + 2}) {
        const fake::InputEvent& move = os.input[k];
        const fake::InputEvent& buttons = os.input[k + 1];
        EXPECT_EQ(move.kind, fake::InputEvent::kCursor);
        EXPECT_EQ(buttons.kind, fake::InputEvent::kButtons);
        EXPECT_TRUE(buttons.hasPoint);
        EXPECT_EQ(buttons.point, move.point);
        EXPECT_EQ(buttons.flags,
                  (std::vector<std::uint32_t>{mouse_flag::kLeftDown, mouse_flag::kLeftUp}));
      }
      // Clicks land exactly on click points of board positions.
      const CellPos a = positionOf(os.input[i].point), b = positionOf(os.input[i + 2].point);
      EXPECT_EQ(TileClickPoint(kGameRect, a), os.input[i].point);
      EXPECT_EQ(TileClickPoint(kGameRect, b), os.input[i + 2].point);
      pairs.emplace_back(a, b);
    }
    return pairs;
  }

  void Tick() { EliminationTick(grid, game, controls, os); }
  BoardGrid grid;
};

// The tick as first written down: every tile in row-major order, its later partners in
// order, the first that links. Gives the pair and the two-turn walks that ran into a tile.
struct LiteralOutcome {
  std::optional<Pair> pair;
  int blockedWalks = 0;
};

LiteralOutcome LiteralTick(const BoardGrid& grid) {
  LiteralOutcome out;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const CellPos first{column, row};
      const std::int32_t kind = grid.At(first).kind;
      if (kind == 0) continue;
      for (CellPos candidate : CollectCandidates(grid, CellIndex(first), kind)) {
        if (TestLink(grid, first, candidate, &out.blockedWalks)) {
          out.pair = Pair{first, candidate};
          return out;
        }
      }
    }
  }
  return out;
}

TEST(CollectCandidates, LaterCellsOfTheKindInRowMajorOrder) {
  const BoardGrid grid =
      DrawBoard({"A.B.A..............", "A..................", "..................A"}, '.').grid;
  const std::int32_t a = 'A';
  EXPECT_EQ(CollectCandidates(grid, 1, a),
            (CandidateList{CellPos{5, 1}, CellPos{1, 2}, CellPos{19, 3}}));
  EXPECT_EQ(CollectCandidates(grid, 5, a), (CandidateList{CellPos{1, 2}, CellPos{19, 3}}));
  EXPECT_TRUE(CollectCandidates(grid, CellIndex(CellPos{19, 3}), a).empty());
  EXPECT_TRUE(CollectCandidates(grid, 3, 'B').empty());
}

TEST(FindFirstPair, GivesThePairAndBlockedWalksOfTheLiteralScan) {
  std::mt19937 random(991);
  for (double density : {0.3, 0.7, 1.0}) {
    for (int kinds : {2, 9, 40}) {
      BoardGrid grid;
      std::bernoulli_distribution occupied(density);
      std::uniform_int_distribution<int> kind(1, kinds);
      for (BoardCell& cell : grid.cells) cell.kind = occupied(random) ? kind(random) : 0;
      const LiteralOutcome want = LiteralTick(grid);
      const PairSearch got = FindFirstPair(grid);
      ASSERT_EQ(got.pair.has_value(), want.pair.has_value());
      if (want.pair) {
        EXPECT_EQ(*got.pair, (TilePair{want.pair->first, want.pair->second}));
      }
      EXPECT_EQ(got.blockedWalks, want.blockedWalks);
    }
  }
}

TEST_F(TickTest, PartnerWithTheSmallerCellIndexWins) {
  grid = DrawBoard({"A...A..............", "...................", ".A................."}, '.').grid;
  for (BoardCell& cell : grid.cells) cell.sample = {7, 7, 7};
  Tick();
  EXPECT_EQ(ClickedPairs(), (std::vector<Pair>{{CellPos{1, 1}, CellPos{5, 1}}}));
  EXPECT_EQ(grid.At(CellPos{1, 1}).kind, 0);
  EXPECT_EQ(grid.At(CellPos{5, 1}).kind, 0);
  EXPECT_EQ(grid.At(CellPos{2, 3}).kind, 'A');
  EXPECT_EQ(grid.At(CellPos{1, 1}).sample, (Bytes{7, 7, 7}));  // kept until the next analysis
  // A cleared pair reports nothing.
  EXPECT_EQ(controls.StatusCaption(), "澜犀连连看");
  EXPECT_EQ(game.NoPairCount(), 0);
  EXPECT_EQ(os.trimCount, 0);
}

TEST_F(TickTest, EarlierTileWithoutLinkablePartnerStaysWhileALaterPairGoes) {
  grid = DrawBoard({"Ax.................", "y..................", "...................",
                    "....BB.............", "...................", "...................",
                    "...................", "...................", "...................",
                    "...................", "..................A"},
                   '.')
             .grid;
  Tick();
  EXPECT_EQ(ClickedPairs(), (std::vector<Pair>{{CellPos{5, 4}, CellPos{6, 4}}}));
  EXPECT_EQ(grid.At(CellPos{1, 1}).kind, 'A');
  EXPECT_EQ(grid.At(CellPos{19, 11}).kind, 'A');
  os.input.clear();
  Tick();
  EXPECT_TRUE(os.input.empty());
  EXPECT_EQ(controls.StatusCaption(), "1");
  EXPECT_EQ(game.NoPairCount(), 1);
}

TEST_F(TickTest, OddTileOfAKindStaysAndBlocksNothing) {
  grid = DrawBoard({"C.C.C..............", "...................", "...................",
                    "...................", "......DD..........."},
                   '.')
             .grid;
  Tick();
  Tick();
  EXPECT_EQ(ClickedPairs(),
            (std::vector<Pair>{{CellPos{1, 1}, CellPos{3, 1}}, {CellPos{7, 5}, CellPos{8, 5}}}));
  EXPECT_EQ(game.NoPairCount(), 0);
  Tick();
  EXPECT_EQ(game.NoPairCount(), 1);
  EXPECT_EQ(grid.At(CellPos{5, 1}).kind, 'C');
}

TEST_F(TickTest, EmptyBoardReportsEveryTickWhileTheRunGoesOn) {
  controls.SetPeriod(Control::时钟1, 250);
  controls.SetEnabled(Control::编辑框2, false);
  Tick();
  EXPECT_EQ(controls.StatusCaption(), "1");
  EXPECT_EQ(game.NoPairCount(), 1);
  EXPECT_EQ(os.trimCount, 1);
  EXPECT_TRUE(os.input.empty());
  EXPECT_EQ(controls.Period(Control::时钟1), 250);
  EXPECT_FALSE(controls.Enabled(Control::编辑框2));
  controls.SetStatusCaption("x");
  Tick();
  EXPECT_EQ(controls.StatusCaption(), "1");
  EXPECT_EQ(game.NoPairCount(), 2);
  EXPECT_EQ(os.trimCount, 2);
}

// Random boards of varied density and number of kinds, ticked until no pair is left.
BoardGrid RandomBoard(std::mt19937& random, double density, int kinds) {
  BoardGrid grid;
  std::bernoulli_distribution occupied(density);
  std::uniform_int_distribution<int> kind(1, kinds);
  for (BoardCell& cell : grid.cells) cell.kind = occupied(random) ? kind(random) : 0;
  return grid;
}

// The working set is trimmed once at most per tick: after a search that ran into tiles, and on
// every tick without a pair.
TEST_F(TickTest, ChoosesThePairOfTheLiteralScanAndTrimsOnceAtMostOnRandomBoards) {
  std::mt19937 random(7301);
  int cleared = 0, stuck = 0;
  for (double density : {0.3, 0.6, 0.85, 1.0}) {
    for (int kinds : {2, 5, 12, 40}) {
      grid = RandomBoard(random, density, kinds);
      for (int tick = 0; tick < 110; ++tick) {
        const LiteralOutcome want = LiteralTick(grid);
        os.input.clear();
        os.trimCount = 0;
        Tick();
        ASSERT_EQ(os.trimCount, want.blockedWalks > 0 || !want.pair ? 1 : 0)
            << "density " << density << ", kinds " << kinds;
        if (!want.pair) {
          EXPECT_TRUE(os.input.empty());
          ++stuck;
          break;
        }
        ASSERT_EQ(ClickedPairs(), std::vector<Pair>{*want.pair});
        EXPECT_EQ(grid.At(want.pair->first).kind, 0);
        EXPECT_EQ(grid.At(want.pair->second).kind, 0);
        ++cleared;
      }
    }
  }
  EXPECT_GT(cleared, 100);
  EXPECT_EQ(stuck, 16);
}

// A board of 190 tiles (rows 1..10 full) that the tick clears completely.
BoardGrid ClearableBoard() {
  for (unsigned seed = 1; seed < 500; ++seed) {
    std::mt19937 random(seed);
    std::vector<std::int32_t> kinds;
    for (int i = 0; i < 95; ++i) kinds.insert(kinds.end(), 2, i % 6 + 1);
    std::shuffle(kinds.begin(), kinds.end(), random);
    BoardGrid grid;
    for (int i = 0; i < 190; ++i) grid.cells[i].kind = kinds[i];
    BoardGrid trial = grid;
    for (LiteralOutcome o = LiteralTick(trial); o.pair; o = LiteralTick(trial)) {
      trial.At(o.pair->first).kind = 0;
      trial.At(o.pair->second).kind = 0;
    }
    if (std::all_of(trial.cells.begin(), trial.cells.end(),
                    [](const BoardCell& c) { return c.kind == 0; }))
      return grid;
  }
  ADD_FAILURE() << "no clearable board found";
  return BoardGrid{};
}

TEST_F(TickTest, ClearsAWholeBoardPairByPairWithTwoClicksTenMillisecondsApart) {
  grid = ClearableBoard();
  for (int pair = 0; pair < 95; ++pair) {
    const LiteralOutcome want = LiteralTick(grid);
    ASSERT_TRUE(want.pair);
    const std::size_t from = os.input.size();
    Tick();
    ASSERT_EQ(os.input.size(), from + 4);
    const ScreenPoint p = TileClickPoint(kGameRect, want.pair->first);
    const ScreenPoint q = TileClickPoint(kGameRect, want.pair->second);
    EXPECT_EQ(os.input[from].point, p);
    EXPECT_EQ(os.input[from + 1].point, p);
    EXPECT_EQ(os.input[from + 2].point, q);
    EXPECT_EQ(os.input[from + 3].point, q);
    EXPECT_EQ(os.input[from + 2].atMicros - os.input[from + 1].atMicros, 10000);
    EXPECT_EQ(os.cursor, q);  // left on the second tile
    clock.AdvanceMs(100);
  }
  ClickedPairs();  // every click whole and on a board position
  EXPECT_TRUE(std::all_of(grid.cells.begin(), grid.cells.end(),
                          [](const BoardCell& c) { return c.kind == 0; }));
  EXPECT_EQ(game.NoPairCount(), 0);
  Tick();
  EXPECT_EQ(game.NoPairCount(), 1);
}

}  // namespace
}  // namespace lanxi
