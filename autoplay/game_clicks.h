// The automatic mode's clicks on the game's own controls: the start point of the ready
// screen, the reshuffle control and its confirmation. Each is made only when its point shows the
// game window (CheckGameWindowClick); otherwise it is skipped. Posted (background mode), each
// goes to the game's window and needs it shown and not minimised only.
#pragma once

#include "input/click_guard.h"
#include "os/os.h"

namespace lanxi {

// Clicks the ready screen's start point with a held left button; what kept it from the game
// otherwise (kNone: clicked, or nothing clicked because the program is ending).
ClickBlock ClickStartPoint(Os& os, WindowHandle window,
                           ClickRoute route = ClickRoute::kSystemInput);

// The reshuffle control, and its confirmation's button. The confirmation's point lies on the
// board, where without the game's question it would click a tile: the caller clicks it only
// when it has seen the question there.
ClickBlock ClickReshuffleControl(Os& os, WindowHandle window,
                                 ClickRoute route = ClickRoute::kSystemInput);
ClickBlock ClickReshuffleConfirmation(Os& os, WindowHandle window,
                                      ClickRoute route = ClickRoute::kSystemInput);

}  // namespace lanxi
