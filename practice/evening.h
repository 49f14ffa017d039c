// An evening of games that misbehave: which faults each game of the evening has, drawn from
// the evening's seed and the game's number alone, so that a game closed and opened again goes
// on with the same evening and a soak can replay and report against it.
#pragma once

#include <cstdint>
#include <string_view>

#include "practice/geometry.h"

namespace lanxi::practice {

struct GameSettings;

enum class EveningLink { kNone, kBlocking, kDrawn };  // drawn: the game takes clicks meanwhile
std::string_view EveningLinkName(EveningLink link);

// One game's faults; 0 everywhere: a plain game.
struct EveningGame {
  int game = 0;  // its number in the evening, from 1
  int lostClicksPercent = 0;
  EveningLink link = EveningLink::kNone;
  int linkMs = 0;
  int badgeMs = 0;  // a score badge over each pair's places for this long after it went
  int frameMs = 0;  // the window shows the game only at this clock's ticks
  int darkAfterPairs = 0;
  int darkMs = 0;
  int popupAfterPairs = 0;  // a window of the game's own over the board once so many pairs went
  int popupMs = 0;
  int moveAfterPairs = 0;  // the game moves its own window once so many pairs went
  Point moveBy{};          // from where the game started

  friend bool operator==(const EveningGame&, const EveningGame&) = default;
};

// The same seed and number give the same faults on every platform.
EveningGame DrawEveningGame(std::uint64_t seed, int game);
// Puts the faults that the rules play into the settings (and takes out any of an earlier game).
void ApplyEvening(const EveningGame& tonight, GameSettings& settings);

}  // namespace lanxi::practice
