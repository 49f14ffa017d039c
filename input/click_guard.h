// The checks made right before every synthesized click: the game window must be there, shown
// and not minimised, and the point must show it. A board place is the game's only where the
// game window itself is the window there (or its child): any other top-level window over it, of
// another program or of the game's own process (its message, its invitation), covers it. A
// click on one of the game's controls may land on any window of the game's process, where the
// game shows that control (a question of its own over the board). A click that fails them is
// not made. A click posted to the game's window (background mode) never lands on
// another program, so for it what covers the point does not matter.
#pragma once

#include <cstdint>
#include <span>

#include "board/board_grid.h"
#include "game/game_window.h"
#include "os/os.h"

namespace lanxi {

enum class ClickBlock {
  kNone,           // the click goes to the game
  kGameNotFound,   // no game window (or gone), or no game process
  kGameMinimized,  // the game window is minimised
  kGameHidden,     // the game window is not shown
  kGameMoved,      // the game window has left the place its board was read at
  kCovered,        // another program's window lies over the point
  kInputRejected,  // the system took fewer button events than were sent
};

// A block's name in the flight recorder's timeline ("none" for kNone).
const char* ClickBlockName(ClickBlock block);

// How a click reaches the game: through the system's input stream, which moves the pointer
// there, or posted to the game's window as messages (background mode), the pointer left alone.
enum class ClickRoute { kSystemInput, kPosted };

// A route's name in the flight recorder's timeline.
inline const char* ClickRouteName(ClickRoute route) {
  return route == ClickRoute::kPosted ? "posted" : "SendInput";
}

// The route for the background mode's setting.
inline ClickRoute RouteFor(const GameWindowState& game) {
  return game.BackgroundMode() ? ClickRoute::kPosted : ClickRoute::kSystemInput;
}

// The process whose windows may take the clicks: the game window's own process, or with no
// game window (the board read from the whole screen) the game's process by its image name,
// looked up and kept in the state when the state holds none. 0: none.
std::uint32_t ClickTargetProcess(Os& os, GameWindowState& game);

// Whether a game window, when one is known, still exists, is shown and is not minimised, and
// the process that may take the clicks exists.
ClickBlock CheckGameForClicks(Os& os, GameWindowState& game);

// Whether the window a click at the point would reach belongs to the process (never for 0).
bool PointShowsProcess(Os& os, ScreenPoint point, std::uint32_t process);

// Every check for clicks on board places at these points (a pair's two checked together):
// the game as above, its window where the board was read, and each point showing the game
// window itself (without a game window, the board read from the whole screen: a window of the
// game's process).
// Posted, the clicks need a game window, and the points are not asked about.
ClickBlock CheckTileClicks(Os& os, GameWindowState& game, std::span<const ScreenPoint> points,
                           ClickRoute route = ClickRoute::kSystemInput);

// Every check for a click at a screen point over the game's own window (its start and
// reshuffle controls, the reshuffle's confirmation); window 0 is no game window. The point may
// show any window of the game's process: each control is clicked only once its place has shown
// it, and the game may show one in a window of its own. Posted, the point is not asked about.
ClickBlock CheckGameWindowClick(Os& os, WindowHandle window, ScreenPoint point,
                                ClickRoute route = ClickRoute::kSystemInput);

// The board places that lie partly under another top-level window than the game's, of another
// program or of the game's own process (at their click point or a corner of their sample), for
// a board read from a window at `rect` (the screen's rectangle when read from the whole screen:
// then only other programs' windows cover). Every place, when no process may take clicks.
CellMask CoveredCells(Os& os, GameWindowState& game, const ScreenRect& rect);

}  // namespace lanxi
