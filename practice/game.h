// The practice game's rules: screens, selection, pair removal, the reshuffle and its
// confirmation, and the ways a real game falls behind or falls silent (a link shown for a while
// before the pair goes, a pair that stays as it was for a while before it goes, clicks lost
// under load, a screen gone black for a while, a game that takes no synthesized input, score
// badges over a gone pair's places, and when its popup shows or its window moves, each deal
// with faults of its own on an evening). Every change is reported as events, which the window
// logs and repaints for (and shows the popup or moves for). Time is the caller's clock in
// milliseconds; the rules never read a clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "practice/board.h"
#include "practice/evening.h"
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
  int linkMs = 0;             // how long a linked pair stays shown; 0: removed at once
  int lostClicksPercent = 0;  // of the clicks on the board in play, 0..100
  // With linkMs: the pair leaves the board at once and clicks go on counting, while it stays
  // drawn with its link for linkMs (else clicks meanwhile are ignored).
  bool linkTakesClicks = false;
  // A slow game's reshuffle: its confirmation shows confirmDelayMs after the control's click
  // (clicks meanwhile are ignored), and the new deal's tiles move about for reshuffleMs
  // before they stand (clicks meanwhile are ignored).
  int confirmDelayMs = 0;
  int reshuffleMs = 0;
  // These clicks on the board in play are lost (1-based, counted over the game's life).
  std::vector<int> lostClicks{};
  // A pair's two tiles stay exactly as they were before they were clicked for this long, then
  // go; clicks meanwhile are ignored. 0: no such pause.
  int silentFinishMs = 0;
  // Once this many pairs of a deal have left the board, the window shows plain black for
  // darkMs and every click meanwhile is ignored, as under a locked or secure desktop.
  int darkAfterPairs = 0;
  int darkMs = 0;
  // Every click is ignored, as by a game that takes no synthesized input.
  bool deaf = false;
  // The selection shows over a tile's whole face (its sample too), not on its rim alone.
  bool selectionOnFace = false;
  // A score badge shows over a pair's two places for this long once it has left the board;
  // clicks meanwhile count. 0: none.
  int badgeMs = 0;
  // Once this many pairs of a deal have left the board, the window shows a window of its own
  // over the board for popupMs, and moves itself by moveBy from where it started.
  int popupAfterPairs = 0;
  int popupMs = 0;
  int moveAfterPairs = 0;
  Point moveBy{};
  // An evening: every deal draws its own faults from this seed and its number (the first
  // deal's is eveningFirstGame), in place of the ones above.
  std::optional<std::uint64_t> evening{};
  int eveningFirstGame = 1;
};

struct GameEvent {
  enum class Type {
    kMoved,           // the window moved to `at` (made by the window)
    kScreen,          // the screen changed to `screen`
    kDeal,            // a new board: `board`, `seed`, `tiles`, `game`
    kSelected,        // `first` selected
    kDeselected,      // the selected `first` clicked again
    kPair,            // `first` and `second` of `kind` linked; removed now unless `linkMs`
    kRemoved,         // the linked `first` and `second` left the board; `tiles` remain
    kRefused,         // `first` then `second` do not make a pair; `reason` "kind" or "path"
    kNoTile,          // a click in play on no tile and no control
    kIgnored,         // a click that does nothing; `reason` says why ("linking", "dark", ...)
    kLost,            // a click on the board that the game never saw; `click`: its number
    kReshuffleAsked,  // the reshuffle control opened the confirmation
    kReshuffleCancelled,
    kReshuffle,         // the remaining `tiles` were dealt anew
    kConfirmShown,      // the confirmation shows, confirmDelayMs after it was asked for
    kConfirmUnseen,     // a click on the confirmation's place while no confirmation shows
    kReshuffleSettled,  // the reshuffled tiles stand, reshuffleMs after the confirmation
    kReshuffleFrame,    // the moving tiles' next picture (not logged)
    kDark,              // the window went black: `pairs` removed so far, for `darkMs`
    kLight,             // the window shows the game again; `tiles` remain
    kWon,               // the board is empty
    kEvening,           // the faults of the game just dealt: `evening`
    kBadgeGone,         // a pair's score badge went (not logged)
    kPopup,             // the game's own window shows over the board for `popupMs`
    kMoveWindow,        // the game moves its window by `at` from where it started
  };
  Type type = Type::kIgnored;
  Point at;  // the click that caused it (kMoved: the window's new position; kMoveWindow: by)
  Screen screen = Screen::kReady;
  Place first;
  Place second;
  int kind = 0;
  std::string reason;
  int tiles = 0;
  int game = 0;
  std::uint64_t seed = 0;
  int linkMs = 0;    // kPair: how long the link shows before kRemoved (0: no kRemoved follows)
  int silentMs = 0;  // kPair: how long the pair stays as it was before kRemoved
  int pairs = 0;     // kDark, kPopup, kMoveWindow: pairs removed so far
  int darkMs = 0;    // kDark
  int popupMs = 0;   // kPopup
  int click = 0;     // kLost: the click's number among the board clicks in play
  // kIgnored: when the click was made (the system's time of the input, on the log's clock);
  // -1: not known. A click made before the game went dark may be handled after.
  std::int64_t sentMs = -1;
  std::vector<Place> path;  // kPair: the link's corners, first to second
  Board board;
  EveningGame evening;  // kEvening
};

// A linked pair shown with its link until `endsMs`: still on the board, or (`kind` set) already
// off it and only drawn. A silent one shows neither link nor selection: its tiles look as they
// did before they were clicked.
struct Linking {
  Place first;
  Place second;
  std::vector<Place> path;
  std::int64_t endsMs = 0;
  int kind = 0;
  bool silent = false;
};

// A pair's score badge, shown over its emptied places until `endsMs`.
struct Badge {
  Place first;
  Place second;
  std::int64_t endsMs = 0;
};

struct Game {
  GameSettings settings;
  Screen screen = Screen::kReady;
  Board board;
  std::optional<Place> selected;
  bool confirmOpen = false;
  int gamesDealt = 0;
  std::uint64_t nextSeed = 0;
  std::optional<Linking> linking;  // while set, clicks are ignored
  std::vector<Linking> drawn;      // pairs off the board still drawn, in the order linked
  std::optional<std::int64_t> confirmShowsAtMs;  // asked for, not shown yet
  std::optional<std::int64_t> reshuffleEndsMs;   // the new deal's tiles move until then
  int reshuffleFrame = 0;                        // which picture of their moves shows
  Random random{0};                              // for reshuffles
  Random clickRandom{0};  // for lost clicks, apart so that reshuffles stay the same
  int boardClicks = 0;    // clicks on the board in play that reached the rules, ever
  int pairsRemoved = 0;   // pairs that left the board in this deal
  std::optional<std::int64_t> darkEndsMs;  // the window shows black until then
  std::vector<Badge> badges;               // in the order shown (all last as long)
  std::optional<EveningGame> tonight;      // this deal's faults, on an evening

  explicit Game(GameSettings s)
      : settings(s),
        nextSeed(s.seed),
        random(s.seed ^ 0x7265736875666Cull),
        clickRandom(s.seed ^ 0x6C6F7374636C6Bull) {}
};

using Events = std::vector<GameEvent>;

// Deals a new board and shows it in play (the start button, or a start in play).
Events StartPlay(Game& game);
// A left-button press at a point of the window at `nowMs`. A link that has ended by then is
// finished first, so a late timer never costs the player a click.
Events Click(Game& game, Point at, std::int64_t nowMs = 0);
// Finishes the links that have ended by `nowMs`: the pair leaves the board, or its drawing goes
// (and the game is won when it was the last). The window calls it from a timer set for the
// next link's end.
Events Advance(Game& game, std::int64_t nowMs);
// When the next link ends, if one shows.
std::optional<std::int64_t> NextLinkEndMs(const Game& game);
// When the picture next changes by itself (a link's end, the confirmation showing, the moving
// tiles' next step or their stop, the dark's end, a badge's end), if it will.
std::optional<std::int64_t> NextTimedChangeMs(const Game& game);
// How long one picture of the moving tiles shows.
inline constexpr int kReshuffleFrameMs = 30;
// Finishes the link at `nowMs`, whatever its own end.
Events FinishLink(Game& game, std::int64_t nowMs);
// The won screen gives way to the ready screen.
Events ReturnToReady(Game& game);

}  // namespace lanxi::practice
