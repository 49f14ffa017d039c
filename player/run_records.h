// What a clearing run writes into the flight recorder besides its clicks and its whole-board
// reads (input/board_reader.h): the answers its confirmation sees and what it learns of the game.
#pragma once

#include <cstdint>

#include "os/os.h"
#include "player/confirmation.h"
#include "record/flight_recorder.h"

namespace lanxi {

// A pair's look in a word: "none" (no answer), "selected", "linked", "empty", "unreadable".
const char* PairLookName(const PairLook& look);
// What the run believes of the game, in words.
const char* GameAnswersName(GameAnswers answers);

// An answer of the game to a clicked pair.
void RecordPairAnswer(FlightRecorder* recorder, std::int64_t nowMs, const TilePair& pair,
                      const char* what, const PairLook& look, std::int64_t clickedAtMs);

// One of a few words about the run, of `kind` (kRun, kPause, kHand, kLearnt, ...).
inline void RecordRun(FlightRecorder& recorder, std::int64_t nowUs, FlightKind kind,
                      const char* word, const char* cause = nullptr) {
  recorder.Add({nowUs, kind, {word, cause}, {}});
}

}  // namespace lanxi
