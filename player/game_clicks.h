// The automatic mode's clicks on the game's own controls: the start point of the ready
// screen and the reshuffle with its confirmation. Each is made only when its point shows the
// game window (CheckGameWindowClick); otherwise it is skipped. Posted (background mode), each
// goes to the game's window and needs it shown and not minimised only.
#pragma once

#include "input/click_guard.h"
#include "os/os.h"
#include "player/own_f4.h"
#include "state/control_model.h"

namespace lanxi {

// Clicks the ready screen's start point with a held left button; what kept it from the game
// otherwise (kNone: clicked, or nothing clicked because the program is ending).
ClickBlock ClickStartPoint(Os& os, WindowHandle window,
                           ClickRoute route = ClickRoute::kSystemInput);

// Two clicks around the caption "3" (the reshuffle control, a second's wait, its
// confirmation), then the player's own F4. A skipped click skips the rest: the confirmation's
// point lies on the board, where without the reshuffle's question it would click a tile. A user
// who takes the mouse back during the wait gets neither the confirmation nor the F4.
ClickBlock TriggerReshuffle(Os& os, WindowHandle window, ControlModel& controls, OwnF4& ownF4,
                            ClickRoute route = ClickRoute::kSystemInput);

}  // namespace lanxi
