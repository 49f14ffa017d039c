// The player's own F4 presses and stops (the periodic re-press, the automatic mode, the
// reshuffle). They reach the clearing run inside the program, on the event-loop thread: an F4
// sent into the system's input stream goes to the foreground program when another one holds
// the key, and arrives as Alt+F4 while the user holds Alt. Each request is answered once the
// run has handled it; the run's state then says what happened.
#pragma once

#include <cstdint>

#include "os/os.h"
#include "state/run_signal.h"

namespace lanxi {

class OwnF4 {
 public:
  virtual ~OwnF4() = default;
  // Each posts its request to the event loop and gives its ticket (RunSignal::Answered). Any
  // thread. The toggle runs as the hotkey would run it.
  virtual std::uint64_t PostToggle() = 0;
  virtual std::uint64_t PostStop(RunStop why) = 0;
  virtual std::uint64_t PostPause(RunPause why) = 0;
  // Whether the user has taken the mouse back: the player then presses and clicks nothing until
  // the user's own F4, or the automatic mode switched off and on again. Any thread.
  virtual bool UserTookOver() const = 0;
  // The run's state as every thread sees it.
  virtual RunSignal& Run() = 0;
};

// Each posts its request, then serves events until it is answered (on the event-loop thread it
// runs inside the wait), a few seconds have passed or the program is ending.
void PressOwnF4(Os& os, OwnF4& f4);
void StopRun(Os& os, OwnF4& f4, RunStop why);
void PauseRun(Os& os, OwnF4& f4, RunPause why);

}  // namespace lanxi
