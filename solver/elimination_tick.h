// The clearing timer's tick: clears the first linkable pair, or reports that none is left.
#pragma once

#include <vector>

#include "board/board_grid.h"
#include "input/game_window.h"
#include "os/os.h"
#include "ui/control_model.h"

namespace lanxi {

using CandidateList = std::vector<CellPos>;

// Every cell after firstIndex (row-major) whose kind equals kind.
CandidateList CollectCandidates(const BoardGrid& grid, int firstIndex, std::int32_t kind);

void EliminationTick(BoardGrid& grid, GameWindowState& game, ControlModel& controls, Os& os);

}  // namespace lanxi
