// The clearing timer's tick: clicks the pair the first-pair order finds, or reports that none
// is left.
#pragma once

#include <functional>
#include <optional>

#include "board/board_grid.h"
#include "game/game_window.h"
#include "os/os.h"
#include "player/control_model.h"
#include "solver/pair_finder.h"

namespace lanxi {

// Called before a no-pair report: reads the board afresh and gives true, or gives false when
// the board model is fresh already (then its answer stands).
using BoardRefresh = std::function<bool()>;

// The pair it clicked, or none after a no-pair report.
std::optional<TilePair> EliminationTick(BoardGrid& grid, GameWindowState& game,
                                        ControlModel& controls, Os& os,
                                        const BoardRefresh& refresh = nullptr);

}  // namespace lanxi
