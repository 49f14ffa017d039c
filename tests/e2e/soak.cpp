// A soak of the automatic mode under Wine: lanxi.exe, switched on once, plays game after game
// against one practice game whose won screen returns to the ready screen. The game's log
// tells that every game was won without a refused pair or a click beside a tile, and how many
// reshuffles the stuck boards took; what lanxi.exe holds (handles, GDI and USER objects,
// memory), read from outside after each game, must not grow from the first game to the last.
// After each game the tally in lanxi.exe's status bar counts as many games, wins and reshuffles
// as the game's log.
// LANXI_SOAK_GAMES sets the number of games (2 when unset).
// With LANXI_SOAK_EVENING=SEED only the evening plays instead: the practice game's evening of
// that seed (each game with its own faults), the game closed and opened again halfway, then each
// deal again for the times (see evening_run.h); it prints a line a game and the evening's line.
// LANXI_SOAK_LANXI names another lanxi.exe to play it (an earlier build).
#include <gtest/gtest.h>
// <windows.h> comes before its companions.
// clang-format off
#include <windows.h>
// clang-format on

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/support/desktop.h"
#include "tests/e2e/support/evening_run.h"
#include "tests/e2e/support/lanxi_program.h"
#include "tests/e2e/support/log_follower.h"
#include "tests/e2e/support/practice_game.h"
#include "tests/e2e/support/process_counters.h"

namespace lanxi::e2e {
namespace {

// The full layout from this seed on deals boards that the player's pair order clears at once
// and boards that get stuck and need one or more reshuffles; the first game already needs one,
// so what the reshuffle path allocates once is in place when the counters are first read.
constexpr int kFirstSeed = 21;
// Long enough to read the counters on the won screen, short enough not to idle.
constexpr int kWonDelayMs = 2000;
// Per game, from the previous win: play, up to a few reshuffles of ~5 s each, on a busy machine.
constexpr int kGameTimeoutMs = 240000;
constexpr int kPollMs = 100;

// How much more the player may hold after the last game than after the first without it
// being a leak. Handles: the readings vary by one or two (the worker's wait timer, Wine's own
// handles) even as the lowest of five; a handle kept per game shows after a few games. GDI and
// USER objects: a DC or a bitmap in use at the moment of reading. Windows: none comes or goes
// between games. Private bytes: the heap keeps some freed blocks, while a snapshot of the game
// window kept per game would add over 1 MB. The working set also follows the system's paging
// and the player's own trims, so it gets more room.
constexpr std::int64_t kHandleAllowance = 4;
constexpr std::int64_t kGuiObjectAllowance = 2;
constexpr std::int64_t kWindowAllowance = 0;
constexpr std::int64_t kPrivateBytesAllowance = 1 << 20;
constexpr std::int64_t kWorkingSetAllowance = 4 << 20;

int SoakGames() {
  const char* text = std::getenv("LANXI_SOAK_GAMES");
  const int games = text ? std::atoi(text) : 0;
  return games > 0 ? games : 2;
}

const char* EveningSeed() { return std::getenv("LANXI_SOAK_EVENING"); }

struct GameFigures {
  std::int64_t seed = 0;
  int deals = 0;
  int pairs = 0;
  int reshufflesAsked = 0;
  int reshuffles = 0;
  int refused = 0;
  int noTile = 0;
  int ignored = 0;         // clicks on no control and no tile of the screen shown, or a deselect
  int confirmUnseen = 0;   // clicks on the confirmation's place while no confirmation showed
  std::int64_t dealt = 0;  // LogClockMs of the deal and the win
  std::int64_t won = 0;
  ProcessCounters counters;
};

// The games, wins and reshuffles a tally in the status bar's first panel tells ("12局 胜12 重组9
// 平均8.0秒" or a shorter form); -1 for a figure it does not tell.
struct ShownTally {
  int games = -1;
  int wins = -1;
  int reshuffles = -1;
};

ShownTally ReadTally(const std::string& panel) {
  const auto isDigit = [&](std::size_t at) { return panel[at] >= '0' && panel[at] <= '9'; };
  const auto number = [&](std::size_t at) {
    std::size_t end = at;
    while (end < panel.size() && isDigit(end)) ++end;
    return end > at ? std::atoi(panel.substr(at, end - at).c_str()) : -1;
  };
  ShownTally shown;
  if (std::size_t at = panel.find("局"); at != std::string::npos) {
    while (at > 0 && isDigit(at - 1)) --at;
    shown.games = number(at);
  }
  const std::string win = "胜", reshuffle = "重组";
  if (const std::size_t at = panel.find(win); at != std::string::npos)
    shown.wins = number(at + win.size());
  if (const std::size_t at = panel.find(reshuffle); at != std::string::npos)
    shown.reshuffles = number(at + reshuffle.size());
  return shown;
}

std::string Growth(const char* name, std::uint64_t first, std::uint64_t last) {
  return std::string(name) + " " + std::to_string(first) + " -> " + std::to_string(last);
}

struct Soak : testing::Test {
  std::unique_ptr<PracticeGame> game;
  LanxiProgram lanxi;
  std::deque<std::string> recent;  // the last events, for a failure message

  void TearDown() override { EndPlayerAndGame(lanxi, game, HasFailure()); }

  void PlayGames(const std::wstring& arguments);

  // Follows the log until the next win, counting what happened on the way. False on timeout.
  bool PlayOneGame(LogFollower& log, GameFigures& f) {
    const std::int64_t deadline = LogClockMs() + kGameTimeoutMs;
    while (LogClockMs() < deadline) {
      for (const LogRecord& r : log.ReadNew()) {
        recent.push_back(r.event);
        if (recent.size() > 12) recent.pop_front();
        if (r.event == "deal") {
          ++f.deals;
          f.seed = r.Number("seed");
          f.dealt = r.t;
        } else if (r.event == "pair") {
          ++f.pairs;
        } else if (r.event == "reshuffle_asked") {
          ++f.reshufflesAsked;
        } else if (r.event == "reshuffle") {
          ++f.reshuffles;
        } else if (r.event == "refused") {
          ++f.refused;
        } else if (r.event == "no_tile") {
          ++f.noTile;
        } else if (r.event == "ignored" || r.event == "deselected") {
          ++f.ignored;
        } else if (r.event == "confirm_unseen") {
          ++f.confirmUnseen;
        } else if (r.event == "won") {
          f.won = r.t;
          return true;
        }
      }
      ::Sleep(kPollMs);
    }
    return false;
  }

  std::string Recent() const {
    std::string all;
    for (const std::string& e : recent) all += " " + e;
    return all;
  }
};

// The soak of lanxi.exe started with these arguments (--plan: 整盘规划 on).
void Soak::PlayGames(const std::wstring& arguments) {
  const int games = SoakGames();
  std::string error;
  game = PracticeGame::Launch(
      {"--layout=full", "--seed=" + std::to_string(kFirstSeed), "--start=ready",
       "--won-delay=" + std::to_string(kWonDelayMs), "--pos=460,330"},
      &error);
  ASSERT_TRUE(game) << error;
  ASSERT_TRUE(lanxi.Start(kLanxiStartTimeoutMs, arguments)) << "lanxi.exe did not come up";
  // At 1 ms the player's model runs ahead of the clicks the game still has queued.
  ASSERT_TRUE(lanxi.SetPace("50"));
  LogFollower log(game->LogPath());
  const std::int64_t switchedOn = LogClockMs();
  ASSERT_TRUE(lanxi.SwitchAutoPlay(true));

  std::vector<GameFigures> played;
  int reshufflesLogged = 0;
  for (int n = 1; n <= games; ++n) {
    GameFigures f;
    const std::int64_t since = played.empty() ? switchedOn : played.back().won;
    ASSERT_TRUE(PlayOneGame(log, f)) << "game " << n << " not won; caption \"" << lanxi.Caption()
                                     << "\", last events:" << Recent();
    // On the won screen the worker has left the game and only cycles: a quiet moment. (When
    // the worker is in a long wait as the game ends, it may see the ready screen first.)
    lanxi.CaptionBecomes("游戏未进行", kWonDelayMs);
    // The tally counts the game once the worker has seen it leave play, as the log has it.
    reshufflesLogged += f.reshuffles;
    ShownTally shown;
    WaitUntil(
        [&] {
          shown = ReadTally(lanxi.FirstPanel());
          return shown.games >= n;
        },
        kWonDelayMs, 20);
    const std::string panel = lanxi.FirstPanel();
    EXPECT_EQ(shown.games, n) << "game " << n << ": \"" << panel << "\"";
    EXPECT_EQ(shown.wins, n) << "game " << n << ": \"" << panel << "\"";
    EXPECT_EQ(shown.reshuffles, reshufflesLogged) << "game " << n << ": \"" << panel << "\"";
    f.counters = SettledProcessCounters(lanxi.program->handle(), lanxi.program->id(), 5, 100);
    std::printf(
        "[ soak     ] game %d: seed %lld, %d pairs, %d reshuffles, %d refused, %d no-tile, "
        "%d ignored, %d unseen confirmations clicked, dealt after %.1f s, won after %.1f s; %s; "
        "tally \"%s\"\n",
        n, static_cast<long long>(f.seed), f.pairs, f.reshuffles, f.refused, f.noTile, f.ignored,
        f.confirmUnseen, double(f.dealt - since) / 1000.0, double(f.won - f.dealt) / 1000.0,
        Describe(f.counters).c_str(), panel.c_str());
    std::fflush(stdout);
    EXPECT_EQ(f.deals, 1) << "game " << n;
    EXPECT_EQ(f.refused, 0) << "game " << n;
    EXPECT_EQ(f.noTile, 0) << "game " << n;
    EXPECT_EQ(f.confirmUnseen, 0) << "game " << n << ": the confirmation's place clicked";
    EXPECT_EQ(f.reshufflesAsked, f.reshuffles) << "game " << n << ": a reshuffle not confirmed";
    played.push_back(f);
  }
  const double total = double(LogClockMs() - switchedOn) / 1000.0;

  int pairs = 0, reshuffles = 0, refused = 0, noTile = 0, ignored = 0, confirmUnseen = 0;
  for (const GameFigures& f : played) {
    confirmUnseen += f.confirmUnseen;
    pairs += f.pairs;
    reshuffles += f.reshuffles;
    refused += f.refused;
    noTile += f.noTile;
    ignored += f.ignored;
  }
  const ProcessCounters& first = played.front().counters;
  const ProcessCounters& last = played.back().counters;
  std::printf(
      "[ soak     ] %s%d games in %.1f s: %d pairs, %d reshuffles, %d refused, %d no-tile, "
      "%d ignored, %d unseen confirmations clicked; %.2f reshuffles and %.1f s a game; after "
      "game 1: %s; after game %d: %s\n",
      arguments.empty() ? "" : "--plan: ", games, total, pairs, reshuffles, refused, noTile,
      ignored, confirmUnseen, double(reshuffles) / games, total / games, Describe(first).c_str(),
      games, Describe(last).c_str());
  // With plans the same seeds may need no reshuffle at all.
  if (arguments.empty()) {
    EXPECT_GT(reshuffles, 0) << "no board got stuck: the soak did not cover a reshuffle";
  }

  const auto grew = [](std::uint64_t a, std::uint64_t b) {
    return static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a);
  };
  EXPECT_LE(grew(first.handles, last.handles), kHandleAllowance)
      << Growth("handles", first.handles, last.handles);
  EXPECT_LE(grew(first.gdiObjects, last.gdiObjects), kGuiObjectAllowance)
      << Growth("GDI objects", first.gdiObjects, last.gdiObjects);
  EXPECT_LE(grew(first.userObjects, last.userObjects), kGuiObjectAllowance)
      << Growth("USER objects", first.userObjects, last.userObjects);
  EXPECT_LE(grew(first.windows, last.windows), kWindowAllowance)
      << Growth("windows", first.windows, last.windows);
  EXPECT_LE(grew(first.privateBytes, last.privateBytes), kPrivateBytesAllowance)
      << Growth("private bytes", first.privateBytes, last.privateBytes);
  EXPECT_LE(grew(first.workingSetBytes, last.workingSetBytes), kWorkingSetAllowance)
      << Growth("working set", first.workingSetBytes, last.workingSetBytes);

  // After the soak the program still closes at once.
  CloseByCloseBox(lanxi.window);
  const std::optional<DWORD> exitCode = lanxi.program->WaitForExit(5000);
  ASSERT_TRUE(exitCode.has_value()) << "still running 5 s after WM_CLOSE";
  EXPECT_EQ(*exitCode, 0u);
}

TEST_F(Soak, TheAutomaticModePlaysGameAfterGameWithoutFaultOrGrowth) {
  if (EveningSeed()) GTEST_SKIP() << "the evening plays instead";
  PlayGames(L"");
}

// The same seeds with 整盘规划 on: its reshuffles and seconds a game, to set beside the run
// above (a seed no order clears needs its reshuffles either way).
TEST_F(Soak, WithPlanTheSameSeedsPlayWithoutFaultOrGrowth) {
  if (EveningSeed()) GTEST_SKIP() << "the evening plays instead";
  PlayGames(L"--plan");
}

// The evening: its figures are the line it prints; only what the harness needs is asserted.
TEST_F(Soak, Evening) {
  if (!EveningSeed()) GTEST_SKIP() << "LANXI_SOAK_EVENING=SEED plays it";
  EveningPlan plan;
  plan.seed = std::strtoull(EveningSeed(), nullptr, 10);
  plan.games = std::getenv("LANXI_SOAK_GAMES") ? SoakGames() : 20;
  plan.reopenAfter = plan.games / 2;
  plan.playFresh = true;
  if (const char* exe = std::getenv("LANXI_SOAK_LANXI")) {
    lanxi.exePath = std::wstring(exe, exe + std::strlen(exe));
  }
  EveningFigures figures;
  std::string error;
  const bool played = PlayEvening(plan, lanxi, game, &figures, &error);
  for (const EveningGameFigures& g : figures.games) {
    std::printf("[ game     ] %s\n", figures.GameLine(g).c_str());
  }
  std::printf("[ evening  ] %s\n", figures.Line().c_str());
  std::fflush(stdout);
  ASSERT_TRUE(played) << error;
}

}  // namespace
}  // namespace lanxi::e2e
