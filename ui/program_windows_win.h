// The program runs while any of its windows (the control window, the help window) is open:
// each counts itself in when created and out when destroyed; the last one out ends the
// message loop. Event-loop thread only.
#pragma once

namespace lanxi {

void ProgramWindowOpened();
void ProgramWindowClosed();

}  // namespace lanxi
