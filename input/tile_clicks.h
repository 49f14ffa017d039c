// Clicking board positions over the game window.
#pragma once

#include <cstdint>
#include <functional>

#include "board/board_grid.h"
#include "game/game_window.h"
#include "input/click_guard.h"
#include "os/os.h"

namespace lanxi {

// 31 * column - 2 + left, 34 * row + 163 + top of the game window rectangle.
ScreenPoint TileClickPoint(const ScreenRect& rect, CellPos position);

// Both places are checked (CheckTileClicks) before the first click, so that no half pair is
// clicked, and the second again before its own click. kNone: both clicks were made. Posted
// clicks go to the game's window; a click not wholly posted counts as kInputRejected.
ClickBlock ClickTilePair(Os& os, GameWindowState& game, CellPos first, CellPos second,
                         ClickRoute route = ClickRoute::kSystemInput);
// The first click of a pair whose second click comes later (ClickTile): both places are
// checked first, as ClickTilePair does.
ClickBlock ClickFirstOfPair(Os& os, GameWindowState& game, CellPos first, CellPos second,
                            ClickRoute route = ClickRoute::kSystemInput);
// The second click of a pair, not before `dueUs` (Os::NowMicros): its place is checked before
// the pause, and the cursor moved there.
ClickBlock ClickSecondOfPair(Os& os, GameWindowState& game, CellPos second, std::int64_t dueUs,
                             ClickRoute route = ClickRoute::kSystemInput);
// Asked just before a click is due: false keeps it back.
using GoOn = std::function<bool()>;
// What ClickSecondThenFirst made.
struct JoinedClicks {
  ClickBlock block = ClickBlock::kNone;  // kNone: both clicks were made (unless held back)
  bool secondMade = false;               // the first pair's second click went
  bool heldBack = false;                 // `goOn` kept both back: neither was made
};
// The second click of a pair, not before `secondDueUs` (Os::NowMicros), and at once after it the
// first click of the next pair (`nextFirst`, whose partner is `nextSecond`): the three places are
// checked before the pause, so that nothing but the clicks themselves lies between the two (a
// pair's 10 ms count from its first click's release, so anything done after it would add to every
// pair). A block found by the check makes neither; so does `goOn`, asked a millisecond before
// the end of the pause, when it says no.
JoinedClicks ClickSecondThenFirst(Os& os, GameWindowState& game, CellPos second, CellPos nextFirst,
                                  CellPos nextSecond, std::int64_t secondDueUs,
                                  ClickRoute route = ClickRoute::kSystemInput,
                                  const GoOn& goOn = {});
// One checked click on a board place.
ClickBlock ClickTile(Os& os, GameWindowState& game, CellPos position,
                     ClickRoute route = ClickRoute::kSystemInput);
// An unchecked click; false when the system took fewer than both of its button events.
bool ClickAtScreenPoint(Os& os, std::int32_t x, std::int32_t y);

}  // namespace lanxi
