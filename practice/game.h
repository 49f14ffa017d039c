// The practice game's rules: screens, selection, pair removal, the reshuffle and its
// confirmation. Every change is reported as events, which the window logs and repaints for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "practice/board.h"
#include "practice/geometry.h"
#include "practice/layouts.h"
#include "practice/link_search.h"
#include "practice/random.h"

namespace lanxi::practice {

enum class Screen { kReady, kPlaying, kWon };
std::string_view ScreenName(Screen screen);

struct GameSettings {
  Layout layout = Layout::kFull;
  std::uint64_t seed = 1;
  LinkRule rule;
};

struct GameEvent {
  enum class Type {
    kMoved,           // the window moved to `at` (made by the window)
    kScreen,          // the screen changed to `screen`
    kDeal,            // a new board: `board`, `seed`, `tiles`, `game`
    kSelected,        // `first` selected
    kDeselected,      // the selected `first` clicked again
    kPair,            // `first` and `second` of `kind` linked and removed
    kRefused,         // `first` then `second` do not make a pair; `reason` "kind" or "path"
    kNoTile,          // a click in play on no tile and no control
    kIgnored,         // a click that does nothing on this screen
    kReshuffleAsked,  // the reshuffle control opened the confirmation
    kReshuffleCancelled,
    kReshuffle,  // the remaining `tiles` were dealt anew
    kWon,        // the board is empty
  };
  Type type = Type::kIgnored;
  Point at;  // the click that caused it (kMoved: the window's new position)
  Screen screen = Screen::kReady;
  Place first;
  Place second;
  int kind = 0;
  std::string reason;
  int tiles = 0;
  int game = 0;
  std::uint64_t seed = 0;
  Board board;
};

struct Game {
  GameSettings settings;
  Screen screen = Screen::kReady;
  Board board;
  std::optional<Place> selected;
  bool confirmOpen = false;
  int gamesDealt = 0;
  std::uint64_t nextSeed = 0;
  Random random{0};  // for reshuffles

  explicit Game(GameSettings s)
      : settings(s), nextSeed(s.seed), random(s.seed ^ 0x7265736875666Cull) {}
};

using Events = std::vector<GameEvent>;

// Deals a new board and shows it in play (the start button, or a start in play).
Events StartPlay(Game& game);
// A left-button press at a point of the window.
Events Click(Game& game, Point at);
// The won screen gives way to the ready screen.
Events ReturnToReady(Game& game);

}  // namespace lanxi::practice
