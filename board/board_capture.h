// Turning a snapshot of the game window into the kind numbers of the board grid.
#pragma once

#include <string_view>

#include "board/board_grid.h"
#include "game/game_profile.h"
#include "game/game_window.h"
#include "image/bitmap.h"
#include "os/os.h"

namespace lanxi {

// A sample that compresses below this many bytes is uniform enough to be the empty reference.
inline constexpr int kEmptyThreshold = 80;

// Looks the game window up by its title (0: the whole screen is captured), snapshots it into
// captureBitmap and resets the kind counter.
void CaptureBoard(Os& os, GameWindowState& game, Bitmap& captureBitmap, BoardGrid& grid);

// Background mode: the game window as the system prints it (covered or not) into
// captureBitmap, and the kind counter reset. False when no game window is found or the picture
// shows nothing (one colour, or every board place one flat colour): captureBitmap is then left
// as it was, and the board is to be read from the screen.
bool CapturePrintedBoard(Os& os, GameWindowState& game, Bitmap& captureBitmap, BoardGrid& grid);
// The print that CapturePrintedBoard takes, of this window, into picture; false as there.
bool PrintBoardPicture(Os& os, WindowHandle window, Bitmap& picture);

// Cuts the 209 tile samples, finds the empty cells and numbers the kinds in scan order.
void AnalyseBoard(const Bitmap& captureBitmap, BoardGrid& grid);
// The same, but the cells flagged unseen (another window lies over them) get kCoveredKind:
// what they show is neither compared with other samples nor taken as the empty reference.
void AnalyseBoard(const Bitmap& captureBitmap, BoardGrid& grid, const CellMask& unseen);

// The 26 x 30 sample of one cell in BMP form (pixels outside the capture are black; empty
// when the capture is); takes it as the empty reference when it compresses below the
// threshold and none is held yet.
Bytes CutTileSample(const Bitmap& captureBitmap, BoardGrid& grid, int column, int row);
// The cell's sample as AnalyseBoard cuts it, taken as nothing else.
Bytes CellSample(const Bitmap& captureBitmap, CellPos position);
// Gives the cell the kind of the first earlier cell with an equal sample, or a new kind.
void ClassifyTile(BoardGrid& grid, int index, const Bytes& sample);

}  // namespace lanxi
