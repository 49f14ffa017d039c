// The practice game's window (Windows only; see game_window_win.cpp).
#pragma once

#include "practice/options.h"

namespace lanxi::practice {

// Shows the game's window and serves it until it is closed; returns the exit code.
int RunGameWindow(const Options& options);

}  // namespace lanxi::practice
