#include "player/game_clicks.h"

#include "game/game_profile.h"
#include "input/input_primitives.h"

namespace lanxi {

void ClickStartPoint(Os& os, WindowHandle window) {
  MoveCursorToClientPoint(os, window, kStartPoint.x, kStartPoint.y);
  MouseButtonAction(os);
}

void TriggerReshuffle(Os& os, WindowHandle window, ControlModel& controls, OwnF4& ownF4) {
  MoveCursorToClientPoint(os, window, kReshufflePoint.x, kReshufflePoint.y);
  MouseButtonAction(os);
  PumpingWait(os, 1000);
  if (os.ShutdownRequested() || ownF4.UserTookOver()) return;
  controls.SetStatusCaption("3");
  MoveCursorToClientPoint(os, window, kReshuffleConfirmPoint.x, kReshuffleConfirmPoint.y);
  MouseButtonAction(os);
  PressOwnF4(os, ownF4);
}

}  // namespace lanxi
