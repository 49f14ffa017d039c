// The program-wide state, made once at start-up and released at the end.
#pragma once

#include "board/board_grid.h"
#include "game/game_window.h"
#include "image/bitmap.h"
#include "state/control_model.h"
#include "state/run_signal.h"

namespace lanxi {

struct ProgramState {
  BoardGrid grid;
  GameWindowState game;  // game window handle, process id, rectangle, no-pair counter
  Bitmap captureBitmap;
  ControlModel controls;
  // The clearing run's lifecycle and the automatic mode's switch, for every thread.
  RunSignal run;
  // 整盘规划（减少重组）: clearing runs click planned orders. The event-loop thread's alone.
  bool planBoards = false;
  // 只提示（不点击）: F4 shows the next pair over the game instead of clearing. The event-loop
  // thread's alone.
  bool hintOnly = false;
};

}  // namespace lanxi
