#include "state/session_tally.h"

namespace lanxi {

std::int64_t AverageGameMs(const PlayTally& tally) {
  return tally.games > 0 ? tally.gamesMs / tally.games : 0;
}

std::int32_t TilesOnBoard(const BoardGrid& grid) {
  std::int32_t tiles = 0;
  for (const BoardCell& cell : grid.cells)
    if (cell.kind > 0) ++tiles;
  return tiles;
}

bool LastTilesOfBoard(const BoardGrid& grid, CellPos first, CellPos second) {
  for (int index = 1; index <= kCellCount; ++index) {
    if (grid.At(index).kind == 0) continue;
    const CellPos place = CellPosOf(index);
    if (place != first && place != second) return false;
  }
  return true;
}

PlayTally SessionTally::Figures() const {
  std::lock_guard lock(mutex_);
  return tally_;
}

void SessionTally::RunStarted(std::int64_t nowMs, std::int32_t tiles) {
  std::lock_guard lock(mutex_);
  runStartMs_ = nowMs;
  runStartTiles_ = tiles;
  runOpen_ = true;
}

void SessionTally::LastPairClicked() {
  std::lock_guard lock(mutex_);
  boardEmptied_ = true;
}

void SessionTally::BoardReportedEmpty(std::int64_t nowMs) {
  {
    std::lock_guard lock(mutex_);
    boardEmptied_ = true;
    // A board the automatic mode clears is part of its game; a run tells its clear once.
    if (inGame_ || !runOpen_) return;
    runOpen_ = false;
    // A run that started on no tile found a board already empty (or no board): no clear.
    if (runStartTiles_ < 2) return;
    tally_.lastClear = ClearFigures{runStartTiles_ / 2, nowMs - runStartMs_};
    tally_.shown = TallyShown::kClear;
  }
  Changed();
}

void SessionTally::GameStarted(std::int64_t nowMs) {
  std::lock_guard lock(mutex_);
  // A game the worker left unfinished (it ended meanwhile) is not counted.
  inGame_ = true;
  gameStartMs_ = nowMs;
  boardEmptied_ = false;
}

void SessionTally::GameLeftPlay(std::int64_t nowMs) {
  {
    std::lock_guard lock(mutex_);
    if (!inGame_) return;
    inGame_ = false;
    runOpen_ = false;  // the game's last run was no F4 clear of the player's
    ++tally_.games;
    if (boardEmptied_) ++tally_.wins;
    tally_.gamesMs += nowMs - gameStartMs_;
    tally_.shown = TallyShown::kGames;
  }
  Changed();
}

void SessionTally::Reshuffled() {
  bool shownChanges = false;
  {
    std::lock_guard lock(mutex_);
    ++tally_.reshuffles;
    shownChanges = tally_.shown == TallyShown::kGames;
  }
  if (shownChanges) Changed();
}

void SessionTally::Changed() {
  if (onChange_) onChange_();
}

}  // namespace lanxi
