// What a clearing run writes into the flight recorder besides its clicks: its whole-board reads
// (with their pictures), the answers its confirmation sees and what it learns of the game.
#pragma once

#include <cstdint>

#include "board/board_grid.h"
#include "image/bitmap.h"
#include "os/os.h"
#include "player/confirmation.h"
#include "record/flight_recorder.h"

namespace lanxi {

// A pair's look in a word: "none" (no answer), "selected", "linked", "empty", "unreadable".
const char* PairLookName(const PairLook& look);
// What the run believes of the game, in words.
const char* GameAnswersName(GameAnswers answers);

// A whole-board read of `picture` into `grid`, and why: its tiles, kinds and fingerprint;
// `keepPicture`: its board area is kept for the diagnosis (the event loop's reads only).
void RecordBoardRead(FlightRecorder& recorder, std::int64_t nowUs, const char* why,
                     const Bitmap& picture, const BoardGrid& grid, bool keepPicture);

// An answer of the game to a clicked pair.
void RecordPairAnswer(FlightRecorder* recorder, std::int64_t nowMs, const TilePair& pair,
                      const char* what, const PairLook& look, std::int64_t clickedAtMs);

// One of a few words about the run, of `kind` (kRun, kPause, kHand, kLearnt, ...).
inline void RecordRun(FlightRecorder& recorder, std::int64_t nowUs, FlightKind kind,
                      const char* word, const char* cause = nullptr) {
  recorder.Add({nowUs, kind, {word, cause}, {}});
}

}  // namespace lanxi
