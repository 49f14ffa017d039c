#include "ui/program_windows_win.h"

#include <windows.h>

namespace lanxi {

namespace {
int openWindows = 0;
}  // namespace

void ProgramWindowOpened() { ++openWindows; }

void ProgramWindowClosed() {
  if (openWindows > 0 && --openWindows == 0) ::PostQuitMessage(0);
}

}  // namespace lanxi
