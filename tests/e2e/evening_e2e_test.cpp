// A short evening of the automatic mode against the practice game's evening: four games, each
// with its own faults (score badges, a frame clock, links that block clicks or that are drawn
// while clicks count, lost clicks, the game's own popup over the board, a move of its window,
// a dark screen), the game closed after the second win and opened again. What the game's log
// tells of each game is asserted, never how fast it went.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "practice/evening.h"
#include "tests/e2e/support/evening_run.h"
#include "tests/e2e/support/lanxi_program.h"
#include "tests/e2e/support/practice_game.h"

namespace lanxi::e2e {
namespace {

// Its first four games have every fault between them (see the first test).
constexpr std::uint64_t kEvening = 2;

struct EveningAgainstGame : testing::Test {
  std::unique_ptr<PracticeGame> game;
  LanxiProgram lanxi;
  void TearDown() override { EndPlayerAndGame(lanxi, game, HasFailure()); }
};

TEST_F(EveningAgainstGame, EveryGameStartedIsWonAcrossTheGamesFaultsAndItsReopening) {
  EveningPlan plan;
  plan.seed = kEvening;
  plan.games = 4;
  plan.reopenAfter = 2;
  plan.gameTimeoutMs = 180000;
  // The evening covers what it says it does.
  bool popup = false, move = false, dark = false, lossy = false, badges = false, blocking = false,
       drawn = false, framed = false;
  for (int n = 1; n <= plan.games; ++n) {
    const practice::EveningGame g = practice::DrawEveningGame(plan.seed, n);
    popup |= g.popupMs > 0;
    move |= g.moveAfterPairs > 0;
    dark |= g.darkMs > 0;
    lossy |= g.lostClicksPercent > 0;
    badges |= g.badgeMs > 0;
    blocking |= g.link == practice::EveningLink::kBlocking;
    drawn |= g.link == practice::EveningLink::kDrawn;
    framed |= g.frameMs > 0;
  }
  ASSERT_TRUE(popup && move && dark && lossy && badges && blocking && drawn && framed);

  EveningFigures figures;
  std::string error;
  ASSERT_TRUE(PlayEvening(plan, lanxi, game, &figures, &error)) << error;
  for (const EveningGameFigures& g : figures.games) {
    std::printf("[ evening  ] %s\n", figures.GameLine(g).c_str());
  }
  std::printf("[ evening  ] %s\n", figures.Line().c_str());
  std::fflush(stdout);

  // Every game was started, the reopened game's too (found by the mode itself), and won.
  ASSERT_EQ(figures.games.size(), 4u);
  EXPECT_EQ(figures.Won(), 4);
  for (const EveningGameFigures& g : figures.games) {
    SCOPED_TRACE(figures.GameLine(g));
    // Each game played the faults its number draws, across the reopening.
    EXPECT_EQ(g.faultsGame, g.number);
    const practice::EveningGame drawn = practice::DrawEveningGame(plan.seed, g.number);
    EXPECT_EQ(g.popups, drawn.popupMs > 0 ? 1 : 0);
    EXPECT_EQ(g.moves, drawn.moveAfterPairs > 0 ? 1 : 0);
    EXPECT_EQ(g.darks, drawn.darkMs > 0 ? 1 : 0);
    EXPECT_EQ(g.pairs, practice::kFullPairs);
  }
  EXPECT_EQ(figures.handStops, 0) << "the run stopped for a hand no one moved";
  // Not asserted yet, only printed above: refused pairs at most the lost clicks in every game,
  // no click into the popup and on emptied places after a move at most the clicks in flight;
  // the player still reads the game's own popup as board.
}

}  // namespace
}  // namespace lanxi::e2e
