// Finding the game: its process by image name and its window by title.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/game_window.h"
#include "os/os.h"

namespace lanxi {

// The id of the first process (in the system's order) whose image name equals name, or 0.
// Without exactCase only the ASCII letters A..Z are folded; other characters stay as they are.
std::uint32_t FindProcessIdByName(Os& os, std::string_view name, bool exactCase = false);

// Looks up the game's process and window (both independently), stores them in the shared
// game window state and returns the process id (0: not running).
std::uint32_t DetectGame(Os& os, GameWindowState& game);

}  // namespace lanxi
