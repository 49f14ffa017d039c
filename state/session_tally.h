// The session's tally: the games the automatic mode played, won and reshuffled, how long a
// game took, and the last F4 clear's pairs and time. The status bar's first panel shows it and
// the diagnosis lists it; it lives in memory only, so every start begins at nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include "board/board_grid.h"

namespace lanxi {

// One F4 clear: a run started by F4 (not the automatic mode's) that cleared the board.
struct ClearFigures {
  std::int32_t pairs = 0;  // the pairs on the board the run started on
  std::int64_t ms = 0;     // from the F4 that started the run to the board reported empty
};

// What the first panel shows: the program's name until there is something to tell, then the
// last thing told.
enum class TallyShown { kNothing, kGames, kClear };

struct PlayTally {
  std::int32_t games = 0;       // games the automatic mode played until they left play
  std::int32_t wins = 0;        // of them, those that left play with the board's last pair clicked
  std::int32_t reshuffles = 0;  // reshuffles the automatic mode confirmed in the game
  std::int64_t gamesMs = 0;     // the games' time together, each from its first F4 to its end
  std::optional<ClearFigures> lastClear;
  TallyShown shown = TallyShown::kNothing;
  friend bool operator==(const PlayTally&, const PlayTally&) = default;
};

// The average game's time in ms, rounded down; 0 before the first game.
std::int64_t AverageGameMs(const PlayTally& tally);

// The tiles the board model holds (places unseen are no tiles).
std::int32_t TilesOnBoard(const BoardGrid& grid);

// Whether the pair's two places hold the board model's last tiles: no other place holds a tile
// or something unseen (the pair's own places may already be emptied).
bool LastTilesOfBoard(const BoardGrid& grid, CellPos first, CellPos second);

// The tally as the threads write it: the automatic mode's worker (games, reshuffles) and the
// clearing run on the event loop (runs, pairs, the board emptied). Every call takes the lock;
// onChange runs after a change of what the panel shows, on the writing thread, unlocked.
class SessionTally {
 public:
  explicit SessionTally(std::function<void()> onChange = nullptr)
      : onChange_(std::move(onChange)) {}

  PlayTally Figures() const;

  // A clearing run started (F4, by the player or the automatic mode) on a board of these tiles.
  void RunStarted(std::int64_t nowMs, std::int32_t tiles);
  // The run clicked the board model's last pair.
  void LastPairClicked();
  // The run, with every pair it clicked answered, found its board model empty: outside a game
  // of the automatic mode, this ends an F4 clear (once per run).
  void BoardReportedEmpty(std::int64_t nowMs);

  // The automatic mode found a game in progress and plays it.
  void GameStarted(std::int64_t nowMs);
  // The game it played left play: counted, and won when its last pair was clicked.
  void GameLeftPlay(std::int64_t nowMs);
  // The game confirmed a reshuffle the automatic mode asked for.
  void Reshuffled();

 private:
  void Changed();

  mutable std::mutex mutex_;
  PlayTally tally_;
  std::function<void()> onChange_;
  // The run in progress: when it started, on how many tiles, and whether an F4 clear of it is
  // still to be told.
  std::int64_t runStartMs_ = 0;
  std::int32_t runStartTiles_ = 0;
  bool runOpen_ = false;
  // The game in progress.
  bool inGame_ = false;
  std::int64_t gameStartMs_ = 0;
  bool boardEmptied_ = false;
};

}  // namespace lanxi
