/*
 * Plays a run of practice games with the player in automatic mode and turns the game's log into
 * figures. PlayEvening starts the game, then the player, and calls FollowGame once per game, which
 * reads records up to the win and fills one EveningGameFigures. The GameLog has to be carried from
 * one call to the next, as it may hold records of the following game, and has to be replaced
 * whenever the game is launched anew. The later passes over the same deals add only comparison
 * times and false stops, which Line, GameLine and SlowestAgainst put into words.
 */
#include "tests/e2e/support/evening_run.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>
#include <utility>

#include "tests/e2e/support/desktop.h"
#include "tests/e2e/support/log_follower.h"

namespace lanxi::e2e {
namespace {

constexpr int kPollMs = 100;
constexpr int kWonDelayMs = 2000;
// Line() spells this limit out as "within 1 s", so the two change together.
constexpr std::int64_t kNearMoveMs = 1000;
// Compared with the whole caption, so it has to match the player's text exactly.
const std::string kHandStop = "你动了鼠标，已停止，按F4继续";

// A followed log read one record at a time: what one read brings past a win is the next
// game's.
class GameLog {
 public:
  explicit GameLog(std::wstring path) : follower_(std::move(path)) {}
  // Empty means nothing new for now, not the end of the log: the caller polls again later.
  std::optional<LogRecord> Next() {
    // The file is read only once the queue has run dry, which keeps the records in log order.
    if (pending_.empty()) {
      for (LogRecord& r : follower_.ReadNew()) pending_.push_back(std::move(r));
    }
    if (pending_.empty()) return std::nullopt;
    LogRecord r = std::move(pending_.front());
    pending_.pop_front();
    return r;
  }

 private:
  LogFollower follower_;
  std::deque<LogRecord> pending_;
};

// The faults of an "evening" line that the game has, in a few words.
std::string Faults(const LogRecord& r) {
  std::string text;
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  const auto n = [&r](const char* key) { return std::to_string(r.Number(key)); };
  if (r.Number("lost_clicks") > 0) add("lost " + n("lost_clicks") + " %");
  if (r.Text("link") != "none") add(r.Text("link") + " link " + n("link_ms") + " ms");
  if (r.Number("badge_ms") > 0) add("badges " + n("badge_ms") + " ms");
  if (r.Number("frame_ms") > 0) add("frame " + n("frame_ms") + " ms");
  if (r.Number("dark_ms") > 0) add("dark after " + n("dark_after_pairs") + " for " + n("dark_ms"));
  if (r.Number("popup_ms") > 0) add("popup after " + n("popup_after_pairs"));
  if (r.Number("move_after_pairs") > 0) add("move after " + n("move_after_pairs"));
  return text.empty() ? "no faults" : text;
}

// A false stop for the user's hand is counted and the mode switched off and on again, as a
// user coming back would, so that the evening goes on.
void TakeBackHandStop(LanxiProgram& lanxi, int* handStops) {
  // If the stop has already put the button back to 开始, the first switch finds no 停止 and returns
  // false at once, and the second one does the work.
  if (lanxi.Caption() != kHandStop) return;
  ++*handStops;
  lanxi.SwitchAutoPlay(false);
  lanxi.SwitchAutoPlay(true);
}

// Follows the log through the next game, from its deal to its win; false when it is not won
// within the time (g->dealt stays 0 when it was not even dealt).
bool FollowGame(GameLog& log, LanxiProgram& lanxi, int timeoutMs, EveningGameFigures* g,
                int* handStops) {
  // The limit runs from this call, so the wait for the deal uses it up too. It is on the clock of
  // the log's records, which lets the two be subtracted below.
  const std::int64_t deadline = LogClockMs() + timeoutMs;
  bool dealt = false;
  std::int64_t lastProgress = 0;
  // Far enough back that a click before any move is not near one: even at t = 0 the distance is
  // 1001 ms, over the limit of 1000.
  std::int64_t lastMove = -kNearMoveMs - 1;
  while (LogClockMs() < deadline) {
    while (std::optional<LogRecord> r = log.Next()) {
      const std::string& e = r->event;
      if (!dealt) {
        // Drops what the log still holds from before the deal, such as the tail of the game won
        // last.
        if (e != "deal") continue;
        dealt = true;
        g->dealSeed = r->Number("seed");
        // Quiet time starts at the deal, so a slow first pair counts.
        g->dealt = lastProgress = r->t;
        continue;
      }
      bool progress = false;
      if (e == "evening") {
        g->faults = Faults(*r);
        g->faultsGame = static_cast<int>(r->Number("game"));
      } else if (e == "pair") {
        ++g->pairs;
        progress = true;
      } else if (e == "reshuffle") {
        // A reshuffle ends a quiet stretch as a pair does. Refused pairs and lost clicks do not,
        // so a player that clicks on without getting anywhere still runs up quiet time.
        ++g->reshuffles;
        progress = true;
      } else if (e == "refused") {
        ++g->refused;
      } else if (e == "lost") {
        ++g->lost;
      } else if (e == "no_tile" && r->numbers.count("place")) {
        // Only a "no_tile" record that carries a place is counted here; one without it falls
        // through uncounted.
        ++g->emptied;
        // A part of emptied, not an addition to it. The distance is taken from the last "move_due"
        // record, not from "moved"; exactly 1000 ms still counts.
        if (r->t - lastMove <= kNearMoveMs) ++g->nearMove;
      } else if (e == "popup_click") {
        ++g->otherWindow;
      } else if (e == "move_due") {
        lastMove = r->t;
      } else if (e == "moved") {
        ++g->moves;
      } else if (e == "popup_shown") {
        ++g->popups;
      } else if (e == "dark") {
        ++g->darks;
      } else if (e == "won") {
        // The stretch from the last pair to the win counts as well: a deal at 1000, pairs at 5000
        // and 12000 and a win at 12500 give 4000, 7000 and 500, so 7000 is kept.
        g->longestQuietMs = std::max(g->longestQuietMs, r->t - lastProgress);
        g->won = r->t;
        // Leaves in the middle of the queue; the records behind the win stay in the log object for
        // the next call.
        return true;
      }
      if (progress) {
        g->longestQuietMs = std::max(g->longestQuietMs, r->t - lastProgress);
        lastProgress = r->t;
      }
    }
    TakeBackHandStop(lanxi, handStops);
    ::Sleep(kPollMs);
  }
  // A game cut off by the deadline also counts the quiet stretch it was in, which no record has
  // closed.
  if (dealt) g->longestQuietMs = std::max(g->longestQuietMs, LogClockMs() - lastProgress);
  return false;
}

// Without an evening neither evening option is passed and firstGame has no effect. A null result
// means the launch failed.
std::unique_ptr<PracticeGame> LaunchGame(std::uint64_t deal, std::optional<std::uint64_t> evening,
                                         int firstGame, std::string* error) {
  std::vector<std::string> args{"--layout=full", "--seed=" + std::to_string(deal), "--start=ready",
                                "--won-delay=" + std::to_string(kWonDelayMs), "--pos=460,330"};
  if (evening) {
    args.push_back("--evening=" + std::to_string(*evening));
    args.push_back("--evening-game=" + std::to_string(firstGame));
  }
  return PracticeGame::Launch(args, error);
}

}  // namespace

int EveningFigures::Won() const {
  return static_cast<int>(
      std::count_if(games.begin(), games.end(), [](const auto& g) { return g.Won(); }));
}

// The member pointer chooses the time to compare with, freshSeconds or plainSeconds. Slowest goes
// by ratio, not by seconds: 60 s against 30 s (2.00x) comes before 100 s against 80 s (1.25x).
std::string SlowestAgainst(const std::vector<EveningGameFigures>& games,
                           double EveningGameFigures::*fresh) {
  int timed = 0, within = 0;
  const EveningGameFigures* slowest = nullptr;
  const auto ratio = [fresh](const EveningGameFigures& g) { return g.Seconds() / (g.*fresh); };
  for (const EveningGameFigures& g : games) {
    // A game not won has no usable Seconds(), and a time of -1 means not played; neither may reach
    // the division.
    if (!g.Won() || g.*fresh <= 0) continue;
    ++timed;
    within += ratio(g) <= 1.5;
    // The strict comparison keeps the earlier game when two ratios are equal.
    if (!slowest || ratio(g) > ratio(*slowest)) slowest = &g;
  }
  if (!slowest) return {};
  char text[200];
  std::snprintf(text, sizeof text, "game %d, %.1f s against %.1f s (%.2fx; %d of %d within 1.5x)",
                slowest->number, slowest->Seconds(), slowest->*fresh, ratio(*slowest), within,
                timed);
  return text;
}

std::string EveningFigures::Line() const {
  int refused = 0, lost = 0, emptied = 0, nearMove = 0, other = 0, refusedOverLost = 0, stalls = 0;
  const EveningGameFigures* longest = nullptr;
  for (const EveningGameFigures& g : games) {
    refused += g.refused;
    lost += g.lost;
    emptied += g.emptied;
    nearMove += g.nearMove;
    other += g.otherWindow;
    refusedOverLost += g.refused > g.lost;
    // Counts games, not stretches: a game with three long stretches adds one, and so does a game
    // not won however lively it was.
    stalls += g.longestQuietMs > kStallMs || !g.Won();
    if (g.Won() && (!longest || g.Seconds() > longest->Seconds())) longest = &g;
  }
  const std::string fresh = SlowestAgainst(games, &EveningGameFigures::freshSeconds);
  const std::string plain = SlowestAgainst(games, &EveningGameFigures::plainSeconds);
  std::string slow = "no game won";
  // Without fresh times the longest won game is told instead, and with no win at all the text set
  // above stays.
  if (!fresh.empty()) {
    slow =
        "slowest game against its deal played fresh (its faults, a fresh game's first): " + fresh +
        "; against the deal without faults: " + plain;
  } else if (longest) {
    char text[100];
    std::snprintf(text, sizeof text, "longest game: game %d, %.1f s (no fresh play)",
                  longest->number, longest->Seconds());
    slow = text;
  }
  char line[1000];
  // The wording "over 30 s" repeats kStallMs and has to follow it. snprintf cuts a line that is
  // too long instead of writing past the buffer.
  std::snprintf(line, sizeof line,
                "evening %llu: %zu games started, %d won; %d refused pairs, %d lost clicks "
                "(refused > lost in %d games); %d clicks on emptied places (%d within 1 s after a "
                "move of the window); %d clicks into other windows (the popup's); %s; %d stalls "
                "over 30 s; %d false \"你动了鼠标\" stops",
                static_cast<unsigned long long>(seed), games.size(), Won(), refused, lost,
                refusedOverLost, emptied, nearMove, other, slow.c_str(), stalls, handStops);
  return line;
}

std::string EveningFigures::GameLine(const EveningGameFigures& g) const {
  char line[600];
  std::snprintf(line, sizeof line,
                "game %d (deal %lld; %s): %s %.1f s (fresh %.1f s, without faults %.1f s), %d "
                "pairs, %d reshuffles, %d "
                "refused, %d lost, %d on emptied places (%d after a move), %d into the popup, "
                "longest without a pair %.1f s",
                g.number, static_cast<long long>(g.dealSeed), g.faults.c_str(),
                g.Won() ? "won in" : "NOT WON after", g.Won() ? g.Seconds() : -1.0, g.freshSeconds,
                g.plainSeconds, g.pairs, g.reshuffles, g.refused, g.lost, g.emptied, g.nearMove,
                g.otherWindow, double(g.longestQuietMs) / 1000.0);
  return line;
}

// True says that the harness worked, not that the games were won: a game that runs out of time
// also returns true, so the caller has to look at the figures.
bool PlayEvening(const EveningPlan& plan, LanxiProgram& lanxi, std::unique_ptr<PracticeGame>& game,
                 EveningFigures* figures, std::string* error) {
  figures->seed = plan.seed;
  game = LaunchGame(plan.firstDeal, plan.seed, 1, error);
  if (!game) return false;
  if (!lanxi.Start(kLanxiStartTimeoutMs)) {
    *error = "lanxi.exe did not come up";
    return false;
  }
  if (!lanxi.SetInstantPace() || !lanxi.SwitchAutoPlay(true)) {
    *error = "lanxi.exe's 秒杀 or 开始 did not take";
    return false;
  }
  // Held by pointer so that a reopened game can put a reader of its own log in place, dropping
  // what was queued from the old one.
  auto log = std::make_unique<GameLog>(game->LogPath());
  for (int n = 1; n <= plan.games; ++n) {
    EveningGameFigures g;
    g.number = n;
    const bool won = FollowGame(*log, lanxi, plan.gameTimeoutMs, &g, &figures->handStops);
    // A game that was never dealt is left out, so the size of the list is the number of games
    // started.
    if (g.dealt > 0) figures->games.push_back(g);
    // Ends before the comparison passes too, so after a game not won the fresh and plain times all
    // stay -1.
    if (!won) return true;
    if (n == plan.reopenAfter && n < plan.games) {
      game.reset();  // closed on its won screen, then opened again for the rest of the evening
      // Deal and game number go on where the closed game stopped: with the plan's defaults game 10
      // has deal 30, so the new process starts at deal 31 as game 11. The player keeps running
      // throughout.
      game = LaunchGame(static_cast<std::uint64_t>(g.dealSeed) + 1, plan.seed, n + 1, error);
      if (!game) return false;
      log = std::make_unique<GameLog>(game->LogPath());
    }
  }
  if (!plan.playFresh) return true;
  // Each deal with its faults as the first game of a game opened afresh.
  for (EveningGameFigures& g : figures->games) {
    // Closed before the launch: assignment alone would start the new game while the old one still
    // ran.
    game.reset();
    game = LaunchGame(static_cast<std::uint64_t>(g.dealSeed), plan.seed, g.number, error);
    if (!game) return false;
    GameLog first(game->LogPath());
    EveningGameFigures fresh;
    // A replay not won in time leaves -1 for this deal, and the pass goes on with the next.
    if (FollowGame(first, lanxi, plan.gameTimeoutMs, &fresh, &figures->handStops)) {
      g.freshSeconds = fresh.Seconds();
    }
  }
  // The same deals in a game of their own without faults.
  game.reset();
  game = LaunchGame(plan.firstDeal, std::nullopt, 1, error);
  if (!game) return false;
  log = std::make_unique<GameLog>(game->LogPath());
  for (std::size_t n = 0; n < figures->games.size(); ++n) {
    EveningGameFigures plain;
    // These deals follow one another in a single game, so one that is not won ends the pass, and
    // the deals after it keep -1.
    if (!FollowGame(*log, lanxi, plan.gameTimeoutMs, &plain, &figures->handStops)) break;
    for (EveningGameFigures& g : figures->games) {
      // Matched by deal and not by position, so a time cannot land on another deal's entry.
      if (g.dealSeed == plain.dealSeed) g.plainSeconds = plain.Seconds();
    }
  }
  return true;
}

}  // namespace lanxi::e2e
