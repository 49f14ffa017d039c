// The clearing timer's tick: clicks the pair the first-pair order finds, or reports that none
// is left.
#pragma once

#include <functional>
#include <optional>

#include "board/board_grid.h"
#include "game/game_window.h"
#include "input/click_guard.h"
#include "os/os.h"
#include "solver/pair_finder.h"
#include "state/control_model.h"

namespace lanxi {

// Called before a no-pair report: reads the board afresh and gives true, or gives false when
// the board model is fresh already (then its answer stands).
using BoardRefresh = std::function<bool()>;
// Asked right before a no-pair report: false when the run stopped or lost sight of the game
// meanwhile, whose captions then stand.
using RunGoesOn = std::function<bool()>;

// Clicks the pair the tick found: the reason when its clicks would not reach the game, or none
// when it holds the pair back for now (then the tick clicks nothing and the model stays).
using PairClicker = std::function<std::optional<ClickBlock>(const TilePair&)>;

struct TickOutcome {
  std::optional<TilePair> clicked;         // none: no pair, or its clicks were not made
  ClickBlock blocked = ClickBlock::kNone;  // why the pair found was not clicked
  bool held = false;                       // the clicker held the pair back
  bool noPairReported = false;             // "1" written and the counter raised
};

// The pair it clicked (by the route given); none after a no-pair report (the caller stops the
// run where it should), or with the reason
// when the pair's clicks would not have reached the game (the board model is left as it was).
// Without a clicker both clicks are made by ClickTilePair.
TickOutcome EliminationTick(BoardGrid& grid, GameWindowState& game, ControlModel& controls, Os& os,
                            const BoardRefresh& refresh = nullptr,
                            const RunGoesOn& runGoesOn = nullptr,
                            ClickRoute route = ClickRoute::kSystemInput,
                            const PairClicker& clicker = nullptr);

}  // namespace lanxi
