// The player's own F4 presses (the periodic re-press, the automatic mode, the end of a
// reshuffle). They toggle the clearing run inside the program, on the event-loop thread: an F4
// sent into the system's input stream goes to the foreground program when another one holds
// the key, and arrives as Alt+F4 while the user holds Alt.
#pragma once

#include "os/os.h"

namespace lanxi {

class OwnF4 {
 public:
  virtual ~OwnF4() = default;
  // Posts the clearing run's toggle to the event loop, as the hotkey would run it. Any thread.
  virtual void PostToggle() = 0;
  // Whether the user has taken the mouse back: the player then presses and clicks nothing until
  // the user's own F4, or the automatic mode switched off and on again. Any thread.
  virtual bool UserTookOver() const = 0;
};

// Posts the toggle, then serves events for as long as a key press took: on the event-loop
// thread the toggle runs inside the wait, from another thread it has normally run by its end.
void PressOwnF4(Os& os, OwnF4& f4);

}  // namespace lanxi
