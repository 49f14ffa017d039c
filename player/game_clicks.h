// The automatic mode's clicks on the game's own controls: the start point of the ready
// screen and the reshuffle with its confirmation.
#pragma once

#include "os/os.h"
#include "player/control_model.h"
#include "player/own_f4.h"

namespace lanxi {

// Clicks the ready screen's start point with a held left button.
void ClickStartPoint(Os& os, WindowHandle window);

// Two clicks around the caption "3" (the reshuffle control, a second's wait, its
// confirmation), then the player's own F4. A user who takes the mouse back during the wait
// gets neither the confirmation nor the F4.
void TriggerReshuffle(Os& os, WindowHandle window, ControlModel& controls, OwnF4& ownF4);

}  // namespace lanxi
