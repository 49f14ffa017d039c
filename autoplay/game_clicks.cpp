#include "autoplay/game_clicks.h"

#include "game/game_profile.h"
#include "input/input_primitives.h"
#include "os/dpi_scope.h"

namespace lanxi {

namespace {

// The held press of MouseButtonAction, for a posted click too.
constexpr std::int32_t kHoldMs = 50;

ClickBlock ClickGamePoint(Os& os, WindowHandle window, ClientPoint at, ClickRoute route) {
  // The automatic mode's worker may be between a wait and this click when the user closes the
  // player: a click after that is one the user no longer wants. The callers end on the same
  // request.
  if (os.ShutdownRequested()) return ClickBlock::kNone;
  DpiScope scope(os, window);  // the check's point in the game's own pixels, as the click's
  ScreenPoint point{at.x, at.y};
  if (window == 0 || !os.ClientToScreen(window, &point)) return ClickBlock::kGameNotFound;
  if (const ClickBlock block = CheckGameWindowClick(os, window, point, route);
      block != ClickBlock::kNone) {
    return block;
  }
  if (route == ClickRoute::kPosted) {
    return PostLeftClick(os, window, point, kHoldMs) ? ClickBlock::kNone
                                                     : ClickBlock::kInputRejected;
  }
  MoveCursorToClientPoint(os, window, at.x, at.y);
  return MouseButtonAction(os, 0, 0, kHoldMs) ? ClickBlock::kNone : ClickBlock::kInputRejected;
}

}  // namespace

ClickBlock ClickStartPoint(Os& os, WindowHandle window, ClickRoute route) {
  return ClickGamePoint(os, window, kStartPoint, route);
}

ClickBlock ClickReshuffleControl(Os& os, WindowHandle window, ClickRoute route) {
  return ClickGamePoint(os, window, kReshufflePoint, route);
}

ClickBlock ClickReshuffleConfirmation(Os& os, WindowHandle window, ClickRoute route) {
  return ClickGamePoint(os, window, kReshuffleConfirmPoint, route);
}

}  // namespace lanxi
