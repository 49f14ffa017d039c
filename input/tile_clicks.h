// Clicking board positions over the game window.
#pragma once

#include <cstdint>

#include "board/board_grid.h"
#include "game/game_window.h"
#include "os/os.h"

namespace lanxi {

// 31 * column - 2 + left, 34 * row + 163 + top of the game window rectangle.
ScreenPoint TileClickPoint(const ScreenRect& rect, CellPos position);

void ClickTilePair(Os& os, const GameWindowState& game, CellPos first, CellPos second);
void ClickTile(Os& os, const GameWindowState& game, CellPos position);
void ClickAtScreenPoint(Os& os, std::int32_t x, std::int32_t y);

}  // namespace lanxi
