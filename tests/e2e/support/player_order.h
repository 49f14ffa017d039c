// The pairs the player's own clearing tick takes on a board, tick after tick, run on the fake
// desktop: what a clearing run of lanxi.exe should do to the practice game.
#pragma once

#include <vector>

#include "practice/board.h"
#include "practice/layouts.h"

namespace lanxi::e2e {

std::vector<practice::Pair> PlayerTickOrder(const practice::Board& board);

}  // namespace lanxi::e2e
