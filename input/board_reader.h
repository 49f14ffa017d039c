// The one read of the whole board, for whoever asks: the picture (printed from the game's window
// in background mode, else from the screen), the game window's rectangle and, read from the
// whole screen, the game's process, both in the game's own pixels; the places another window
// covers; the analysis into the grid; and the flight recorder's line. It sits above the click
// guard, whose covered places it takes, so that the clearing run, the hint, the automatic mode's
// reshuffle and the diagnosis all reach it.
#pragma once

#include <cstdint>
#include <optional>

#include "board/board_grid.h"
#include "game/game_window.h"
#include "image/bitmap.h"
#include "os/os.h"

namespace lanxi {

// Why the board is read; it decides where the picture comes from and what is recorded.
enum class BoardReadFor {
  kRun,        // a clearing run's: its F4, or a read again (its word says which and why)
  kReshuffle,  // the automatic mode's check, on its worker, that the board is stuck
  kHint,       // 只提示: always the screen, where the player plays and the marks show
  kDiagnosis,  // a diagnosis's fresh picture: neither counted nor recorded
};

struct BoardRead {
  bool printed = false;  // from the picture the system printed of the game's window
  // Background mode asked for a print, which showed nothing: the screen was read instead.
  bool screenForPrint = false;
  // The board region one flat colour other than the empty place's, or nothing read at all
  // (a locked screen, a secure prompt): the grid then holds no tile.
  bool showedNothing = false;
};

class BoardReader {
 public:
  // Reads the board into picture and grid. `why` names a run's read in the flight recorder;
  // the other purposes have their own word.
  BoardRead Read(Os& os, GameWindowState& game, BoardReadFor purpose, Bitmap& picture,
                 BoardGrid& grid, const char* why = nullptr);
  // The empty place's colour of the last read that showed the game.
  std::optional<std::uint32_t> EmptyColour() const { return emptyColour_; }

 private:
  // One flat board of this colour is an empty one, not a dark screen.
  std::optional<std::uint32_t> emptyColour_;
};

}  // namespace lanxi
