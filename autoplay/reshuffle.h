// The automatic mode's reshuffle of a stuck board, at the game's own pace: each step waits for
// the game's answer to the one before, not for a clock. A fresh read of the board must find no
// pair; then the reshuffle control is clicked, its confirmation clicked once it shows, and the
// next run started as soon as the reshuffled board holds still.
#pragma once

#include <cstdint>
#include <string_view>

#include "board/board_grid.h"
#include "game/game_window.h"
#include "game/screen_probes.h"
#include "image/bitmap.h"
#include "input/board_reader.h"
#include "os/os.h"
#include "player/own_f4.h"
#include "state/control_model.h"

namespace lanxi {

// Two clicks on the reshuffle control brought no confirmation: nothing more is clicked.
inline constexpr std::string_view kCaptionNoConfirmation = "游戏没有显示重组确认，已停止重组";
// The confirmation still shows after its click and the wait for the new board: nothing more is
// clicked (the next click would land under it).
inline constexpr std::string_view kCaptionConfirmationStands = "重组确认没有生效，已停止重组";

// How often the confirmation's place is looked at, in ms: a small area, cheap to read.
inline constexpr int kConfirmationLookMs = 5;
// How long the confirmation may take, in ms: the second the fixed sequence gave it, or the
// longest time a busy game may take to answer a click (the clearing run's longest grace).
inline constexpr std::int64_t kConfirmationWaitMs = 2000;
// The pause between two looks at the reshuffled board, in ms: the board holds still when two
// looks in a row, this far apart, show the same picture.
inline constexpr int kBoardLookMs = 40;
// How long the reshuffled board may take to show and hold still, in ms, from the confirming
// click: as long as a confirmation may take.
inline constexpr std::int64_t kBoardWaitMs = 2000;

enum class ReshuffleEnd {
  kRunStarted,      // the board was reshuffled; the next run started on it
  kPairLeft,        // a fresh read found a pair: nothing clicked, the run started again
  kLeftPlay,        // the game is no longer in progress: nothing clicked
  kNoConfirmation,  // no confirmation after two clicks, or one that stayed: run stopped
  kBlocked,         // a click would not have reached the game; the caption says why
  kUserTookOver,    // the user has the mouse: the rest is left out
  kEnding,          // the program is ending
};

// What a worker's reshuffles read the whole board into, and with, kept for the worker's life: a
// picture the size of the game window, allocated afresh for each reshuffle, is memory the heap
// goes on holding beside the clearing run's own.
struct ReshuffleReads {
  Bitmap picture;
  BoardGrid grid;
  BoardReader reader;
};

// Runs on the automatic mode's worker. Pauses the clearing run for the whole reshuffle,
// so that no tick clicks or reports on a board in change, and starts it again through the
// player's own F4 on the new board. Captions "等待重组", "2" (the board found stuck) and "3"
// (the confirmation seen), in this order.
ReshuffleEnd ReshuffleStuckBoard(Os& os, GameWindowState& game, ControlModel& controls,
                                 OwnF4& ownF4, ScreenProbes& probes, ReshuffleReads& reads);

}  // namespace lanxi
