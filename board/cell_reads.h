// A fresh look at single cells of the board, without a whole-window snapshot: whether the game
// still shows what the last analysis read there, the empty place, or something else.
#pragma once

#include "board/board_grid.h"
#include "image/bitmap.h"
#include "os/os.h"

namespace lanxi {

enum class CellLook {
  kAsAnalysed,  // the same pixels as the cell's sample of the last analysis
  kEmpty,       // the empty place
  kChanged,     // anything else: a tile being removed, selected, or covered
  // One flat colour that is not the empty place: no picture of the game at all there (a dark
  // screen), unless the rest of the window says otherwise (a link drawn in one colour).
  kBlank,
  kUnreadable,  // the window is gone or the cell lies outside it
};

// Reads the cell's sample area (window 0: the screen from its corner) and compares its
// pixels with the grid's sample and the empty-cell reference.
CellLook LookAtCell(AreaReader& reader, WindowHandle window, const BoardGrid& grid, CellPos p);
// The same look at the cell's place in a picture of the whole window (a printed one).
CellLook LookAtCell(const Bitmap& picture, const BoardGrid& grid, CellPos p);

}  // namespace lanxi
