// The clearing timer's tick: clicks the pair the first-pair order finds, or reports that none
// is left.
#pragma once

#include "board/board_grid.h"
#include "game/game_window.h"
#include "os/os.h"
#include "player/control_model.h"

namespace lanxi {

void EliminationTick(BoardGrid& grid, GameWindowState& game, ControlModel& controls, Os& os);

}  // namespace lanxi
