// An evening of the automatic mode against the practice game's evening (kyodaiRPG.exe
// --evening): game after game, each with its own faults, the game closed and opened again
// halfway, and, for the times, the same deals once more without faults. What happened is
// counted from the game's log per game, and told in one line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/support/lanxi_program.h"
#include "tests/e2e/support/practice_game.h"

namespace lanxi::e2e {

struct EveningPlan {
  std::uint64_t seed = 1;  // the practice game's --evening
  int games = 20;
  int reopenAfter = 10;  // the game is closed after this game's win and started again; 0: never
  std::uint64_t firstDeal = 21;  // the first game's deal (the games after it deal the next seeds)
  // Then each deal once more, for its time: with its own faults as the first game of a game
  // opened afresh (nothing learnt before it), and all of them without faults in one game.
  bool playFresh = false;
  int gameTimeoutMs = 240000;  // from one deal to its win; the evening ends with a game not won
};

struct EveningGameFigures {
  int number = 0;  // in the evening, from 1
  std::int64_t dealSeed = 0;
  std::string faults;  // the faults of the game's "evening" line, in words
  int faultsGame = 0;  // the number that line gives the game
  int pairs = 0;
  int reshuffles = 0;
  int refused = 0;
  int lost = 0;
  int emptied = 0;      // clicks on places whose tile had gone
  int nearMove = 0;     // of those, within 1 s after the game moved its window
  int otherWindow = 0;  // clicks into the game's own popup over the board
  // The faults that showed: the popup, the window's moves, the dark.
  int popups = 0;
  int moves = 0;
  int darks = 0;
  std::int64_t dealt = 0;           // the game log's clock, ms
  std::int64_t won = -1;            // -1: not won
  std::int64_t longestQuietMs = 0;  // in play without a pair or a reshuffle
  double freshSeconds = -1;  // the same deal and faults as a fresh game's first; -1: not played
  double plainSeconds = -1;  // the same deal without faults; -1: not played
  bool Won() const { return won >= 0; }
  double Seconds() const { return double(won - dealt) / 1000.0; }
};

struct EveningFigures {
  std::uint64_t seed = 0;
  std::vector<EveningGameFigures> games;  // the games started, in order
  // "你动了鼠标" stops, the fresh plays' too: no hand is on this desktop's mouse, so all false.
  int handStops = 0;
  int Won() const;
  // The one line: games started and won, refused pairs, lost clicks, clicks on emptied places,
  // clicks into other windows, the slowest game against its deal played fresh, stalls over
  // 30 s and false "你动了鼠标" stops.
  std::string Line() const;
  // One line a game: its faults and what happened.
  std::string GameLine(const EveningGameFigures& g) const;
};

inline constexpr std::int64_t kStallMs = 30000;

// The slowest game won against one of its fresh times, as "game N, A s against B s (R x; K of
// M within 1.5x)"; empty when no game has that time.
std::string SlowestAgainst(const std::vector<EveningGameFigures>& games,
                           double EveningGameFigures::*fresh);

// Starts the evening's game, then lanxi.exe (lanxi.exePath, if set) in the automatic mode at
// 秒杀, and plays the plan. False with *error when a step of the harness fails (the game or the
// player did not start); a game not won in time ends the evening, counted as not won.
bool PlayEvening(const EveningPlan& plan, LanxiProgram& lanxi, std::unique_ptr<PracticeGame>& game,
                 EveningFigures* figures, std::string* error);

}  // namespace lanxi::e2e
