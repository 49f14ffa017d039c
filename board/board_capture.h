// Turning a snapshot of the game window into the kind numbers of the board grid.
#pragma once

#include <string_view>

#include "board/board_grid.h"
#include "image/bitmap.h"
#include "input/game_window.h"
#include "os/os.h"

namespace lanxi {

inline constexpr std::string_view kGameWindowTitle = "QQ游戏 - 连连看角色版";
inline constexpr std::string_view kGameProcessName = "kyodaiRPG.exe";

// Looks the game window up by its title (0: the whole screen is captured), snapshots it into
// captureBitmap and resets the kind counter.
void CaptureBoard(Os& os, GameWindowState& game, Bitmap& captureBitmap, BoardGrid& grid);

// Cuts the 209 tile samples, finds the empty cells and numbers the kinds in scan order.
void AnalyseBoard(const Bitmap& captureBitmap, BoardGrid& grid);

Bytes CutTileSample(const Bitmap& captureBitmap, BoardGrid& grid, int column, int row);
void ClassifyTile(BoardGrid& grid, int index, const Bytes& sample);

}  // namespace lanxi
