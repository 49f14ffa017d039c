#include "state/session_tally.h"

#include <gtest/gtest.h>

#include "state/control_model.h"

namespace lanxi {
namespace {

TEST(SessionTally, GamesCountWhenTheyLeavePlayAndAreWonOnlyWithTheirLastPairClicked) {
  int told = 0;
  SessionTally tally([&] { ++told; });
  tally.GameStarted(1000);
  tally.Reshuffled();  // during the first game: nothing to show yet
  tally.LastPairClicked();
  tally.GameLeftPlay(9000);  // won in 8 s
  tally.GameStarted(10000);
  tally.Reshuffled();
  tally.GameLeftPlay(20000);  // left play with tiles left (its time ran out): lost
  tally.GameLeftPlay(21000);  // no game in progress: nothing
  const PlayTally t = tally.Figures();
  EXPECT_EQ(t.games, 2);
  EXPECT_EQ(t.wins, 1);
  EXPECT_EQ(t.reshuffles, 2);
  EXPECT_EQ(t.gamesMs, 18000);
  EXPECT_EQ(AverageGameMs(t), 9000);
  EXPECT_EQ(t.shown, TallyShown::kGames);
  EXPECT_FALSE(t.lastClear);
  EXPECT_EQ(told, 3);  // two games and the reshuffle shown with them
}

TEST(SessionTally, AGameTheWorkerLeftUnfinishedIsNotCountedAndStartsAfresh) {
  SessionTally tally;
  tally.GameStarted(0);
  tally.LastPairClicked();
  tally.GameStarted(5000);  // the worker ended mid-game and a new one plays it
  tally.GameLeftPlay(7000);
  const PlayTally t = tally.Figures();
  EXPECT_EQ(t.games, 1);
  EXPECT_EQ(t.wins, 0);  // the mark of the game before does not carry over
  EXPECT_EQ(t.gamesMs, 2000);
}

TEST(SessionTally, AnF4ClearIsToldOnceWhenItsBoardIsReportedEmptyAndNeverInsideAGame) {
  int told = 0;
  SessionTally tally([&] { ++told; });
  tally.RunStarted(100, 208);
  tally.BoardReportedEmpty(1500);
  tally.BoardReportedEmpty(2500);  // every tick on the empty board reports it again
  PlayTally t = tally.Figures();
  ASSERT_TRUE(t.lastClear);
  EXPECT_EQ(t.lastClear->pairs, 104);
  EXPECT_EQ(t.lastClear->ms, 1400);
  EXPECT_EQ(t.shown, TallyShown::kClear);
  EXPECT_EQ(told, 1);

  tally.RunStarted(3000, 0);  // F4 on a board without tiles
  tally.BoardReportedEmpty(3100);
  EXPECT_EQ(tally.Figures().lastClear->ms, 1400);

  // The automatic mode's runs clear boards of its games: the game is told, not a clear.
  tally.GameStarted(4000);
  tally.RunStarted(4000, 40);
  tally.BoardReportedEmpty(5000);
  EXPECT_EQ(tally.Figures().shown, TallyShown::kClear);
  tally.GameLeftPlay(5100);
  t = tally.Figures();
  EXPECT_EQ(t.shown, TallyShown::kGames);
  EXPECT_EQ(t.wins, 1);  // the board reported empty is a last pair clicked
  EXPECT_EQ(t.lastClear->pairs, 104);
  tally.BoardReportedEmpty(6000);  // the game's run is over with its game
  EXPECT_EQ(tally.Figures().shown, TallyShown::kGames);
}

TEST(SessionTally, TheLastTilesOfTheBoardAreThoseOfThePairAlone) {
  BoardGrid grid;
  grid.At(CellPos{1, 1}).kind = 3;
  grid.At(CellPos{5, 2}).kind = 3;
  EXPECT_EQ(TilesOnBoard(grid), 2);
  EXPECT_TRUE(LastTilesOfBoard(grid, {1, 1}, {5, 2}));
  grid.At(CellPos{1, 1}).kind = 0;  // the first click's place already emptied
  EXPECT_TRUE(LastTilesOfBoard(grid, {1, 1}, {5, 2}));
  grid.At(CellPos{19, 11}).kind = kCoveredKind;  // a place not seen may hold a tile
  EXPECT_FALSE(LastTilesOfBoard(grid, {1, 1}, {5, 2}));
  EXPECT_EQ(TilesOnBoard(grid), 1);
}

TEST(SessionTally, TheControlsModelTellsItsObserverAsTheFirstPanelsChange) {
  ControlModel model;
  int changes = 0;
  model.SetObserver([&](Control c, Change what) {
    if (what == Change::kTally && c == Control::状态条1) ++changes;
  });
  model.Tally().GameStarted(0);
  model.Tally().GameLeftPlay(100);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(model.Tally().Figures().games, 1);
}

}  // namespace
}  // namespace lanxi
