// The practice game's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "practice/geometry.h"
#include "practice/layouts.h"
#include "practice/popup.h"

namespace lanxi::practice {

struct Options {
  Layout layout = Layout::kFull;
  std::uint64_t seed = 1;
  bool outsidePaths = false;
  bool startInPlay = false;
  std::optional<Point> position;  // none: the default place
  std::string logPath;            // UTF-8; empty: no log
  int wonDelayMs = 3000;          // how long the won screen shows before the ready screen
  int linkMs = 0;                 // how long a linked pair stays shown before it goes
  int lostClicksPercent = 0;      // of the clicks on the board in play, lost unseen
  bool linkTakesClicks = false;   // a linked pair leaves the board at once, drawn linkMs more
  // A click counts only where the real pointer is, as in a game that reads the pointer rather
  // than its messages: a click posted elsewhere is ignored (reason "posted").
  bool ignorePosted = false;
  // The window shows the game's state only at the ticks of a clock of this period (ms), as a
  // composited screen shows it at its refresh; 0: at once.
  int frameMs = 0;
  int confirmDelayMs = 0;  // the reshuffle's confirmation shows this long after it is asked for
  int reshuffleMs = 0;     // the reshuffled tiles move about this long before they stand
  // The ways a game says nothing (see GameSettings): these board clicks lost (1-based), a
  // pair left as it was for silentFinishMs before it goes, the window black for darkMs once
  // darkAfterPairs pairs have gone, no synthesized click taken at all.
  std::vector<int> lostClicks{};
  int silentFinishMs = 0;
  int darkAfterPairs = 0;
  int darkMs = 0;
  bool deaf = false;
  bool selectionOnFace = false;  // the selection shows over the whole tile, its sample too
  // Every deal draws its own faults from this seed and its number (see evening.h); the first
  // deal of this process is number eveningFirstGame, so a reopened game goes on with the evening.
  std::optional<std::uint64_t> evening{};
  int eveningFirstGame = 1;
  // A window of the game's own over the board's lower right (kPopupPlace) in every game, for
  // a while after it enters play; none: never.
  std::optional<PopupTimes> popup;
};

// The default place: clear of the player's window at (50, 50) and of the screen's corner.
inline constexpr Point kDefaultPosition{460, 330};

// Parses the arguments after the program name; nullopt with *error set on a bad argument.
std::optional<Options> ParseOptions(std::span<const std::string> args, std::string* error);

extern const char* const kUsage;

}  // namespace lanxi::practice
