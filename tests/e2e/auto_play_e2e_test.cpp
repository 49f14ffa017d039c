// The automatic mode of lanxi.exe against the practice game under Wine, switched on with 按钮4
// as a user would: it starts the game from its ready screen and wins it, reshuffles a board
// without pairs, and lets the program close while its worker runs. The game's log tells what
// the clicks did; the recorded caption tells what the worker said.
#include <gtest/gtest.h>
// <windows.h> comes before its companions.
// clang-format off
#include <windows.h>
// clang-format on

#include <cstdio>
#include <string>
#include <vector>

#include "practice/layouts.h"
#include "tests/e2e/support/desktop.h"
#include "tests/e2e/support/lanxi_program.h"
#include "tests/e2e/support/player_order.h"
#include "tests/e2e/support/practice_game.h"

namespace lanxi::e2e {
namespace {

using practice::Pair;

constexpr int kStartTimeoutMs = 20000;
constexpr int kRunTimeoutMs = 180000;  // generous: Wine on a shared machine

std::size_t IndexOf(const std::vector<LogRecord>& log, const std::string& event) {
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].event == event) return i;
  }
  return log.size();
}

struct AutoPlayAgainstGame : testing::Test {
  std::unique_ptr<PracticeGame> game;
  LanxiProgram lanxi;

  // The game with these options, then lanxi.exe beside it.
  void Start(std::vector<std::string> options, const std::wstring& lanxiArguments = L"") {
    options.push_back("--pos=460,330");
    std::string error;
    game = PracticeGame::Launch(options, &error);
    ASSERT_TRUE(game) << error;
    ASSERT_TRUE(lanxi.Start(kLanxiStartTimeoutMs, lanxiArguments)) << "lanxi.exe did not come up";
  }

  void TearDown() override { EndPlayerAndGame(lanxi, game, HasFailure()); }
};

TEST_F(AutoPlayAgainstGame, FromTheReadyScreenItStartsTheGameAndWinsIt) {
  // The won screen stays, so nothing starts a second game.
  Start({"--layout=clearable", "--seed=21", "--start=ready", "--won-delay=600000"});
  // A pace the game keeps up with under Wine: at 1 ms the player's model runs ahead of the
  // game, and the worker's reshuffle may come while the last clicks are still on their way.
  ASSERT_TRUE(lanxi.SetPace("50"));
  TextRecorder captions(lanxi.window);
  const std::int64_t switchedOn = LogClockMs();
  ASSERT_TRUE(lanxi.SwitchAutoPlay(true));

  const auto deal = game->WaitForEvent("deal", kStartTimeoutMs);
  ASSERT_TRUE(deal && deal->BoardOf()) << "the start point was not clicked";
  EXPECT_GE(deal->t, switchedOn);
  const auto won = game->WaitForEvent("won", kRunTimeoutMs);
  ASSERT_TRUE(won) << PairsIn(game->Log()).size() << " pairs;" << Describe(captions.Entries());
  // The worker sees the game leave play and stops the clearing timer.
  ASSERT_TRUE(lanxi.CaptionBecomes("游戏未进行", kStartTimeoutMs)) << lanxi.Caption();

  const auto log = game->Log();
  EXPECT_EQ(PairsIn(log), PlayerTickOrder(*deal->BoardOf()));
  EXPECT_EQ(CountEvents(log, "deal"), 1);
  EXPECT_EQ(CountEvents(log, "refused"), 0);
  EXPECT_EQ(CountEvents(log, "no_tile"), 0);
  EXPECT_EQ(CountEvents(log, "reshuffle_asked"), 0) << "a reshuffle asked for with pairs left";
  const auto times = TimesInOrder(captions.Entries(), {"已准备", "已经开始自动点击"});
  EXPECT_GE(times[0], 0) << Describe(captions.Entries());
  EXPECT_GE(times[1], deal->t) << Describe(captions.Entries());
  std::printf(
      "[ figures  ] automatic mode: %zu pairs, %.2f s from the start click to the win, "
      "%.2f s from 开始\n",
      PairsIn(log).size(), double(won->t - deal->t) / 1000.0, double(won->t - switchedOn) / 1000.0);
}

// A game that shows each linked pair for 150 ms (`linkOptions`): at the fastest pace the run's
// board model is ahead of the screen for the whole game, yet the worker never asks for a
// reshuffle of a board the player's order clears, and the run never clicks a refused pair or
// an emptied place.
void WinsAtTheFastestPaceWithoutAReshuffle(AutoPlayAgainstGame& t,
                                           const std::vector<std::string>& linkOptions) {
  std::vector<std::string> options = {"--layout=clearable", "--seed=24", "--start=play",
                                      "--won-delay=600000"};
  options.insert(options.end(), linkOptions.begin(), linkOptions.end());
  t.Start(options);
  if (testing::Test::HasFatalFailure()) return;
  const auto deal = t.game->WaitForEvent("deal", kStartTimeoutMs);
  ASSERT_TRUE(deal && deal->BoardOf());
  ASSERT_TRUE(t.lanxi.SetInstantPace());
  TextRecorder captions(t.lanxi.window);
  ASSERT_TRUE(t.lanxi.SwitchAutoPlay(true));

  const auto won = t.game->WaitForEvent("won", kRunTimeoutMs);
  ASSERT_TRUE(won) << PairsIn(t.game->Log()).size() << " pairs;" << Describe(captions.Entries());
  ASSERT_TRUE(t.lanxi.CaptionBecomes("游戏未进行", kStartTimeoutMs)) << t.lanxi.Caption();
  const auto log = t.game->Log();
  EXPECT_EQ(PairsIn(log), PlayerTickOrder(*deal->BoardOf()));
  EXPECT_EQ(CountEvents(log, "reshuffle_asked"), 0) << Describe(captions.Entries());
  EXPECT_EQ(CountEvents(log, "refused"), 0);
  EXPECT_EQ(CountEvents(log, "no_tile"), 0);
  const auto times = TimesInOrder(captions.Entries(), {"等待重组"});
  EXPECT_LT(times[0], 0) << "the worker set out to reshuffle:" << Describe(captions.Entries());
  std::printf("[ figures  ] automatic mode: %zu pairs, %.2f s from the deal to the win\n",
              PairsIn(log).size(), double(won->t - deal->t) / 1000.0);
}

TEST_F(AutoPlayAgainstGame, ASlowGameIsWonAtTheFastestPaceWithoutAReshuffle) {
  WinsAtTheFastestPaceWithoutAReshuffle(*this, {"--link-ms=150"});
}

TEST_F(AutoPlayAgainstGame, AGameThatTakesClicksWhileItDrawsLinksIsWonWithoutAReshuffle) {
  WinsAtTheFastestPaceWithoutAReshuffle(*this, {"--link-ms=150", "--link-takes-clicks"});
}

// Deal 14 of the full layout: the first-pair order strands it halfway, a plan clears it.
TEST_F(AutoPlayAgainstGame, WithPlanItWinsWithoutAReshuffleADealTheFirstPairOrderStrands) {
  Start({"--layout=full", "--seed=14", "--start=ready", "--won-delay=600000"}, L"--plan");
  ASSERT_TRUE(lanxi.SetPace("50"));
  TextRecorder captions(lanxi.window);
  ASSERT_TRUE(lanxi.SwitchAutoPlay(true));

  const auto deal = game->WaitForEvent("deal", kStartTimeoutMs);
  ASSERT_TRUE(deal && deal->BoardOf()) << "the start point was not clicked";
  ASSERT_LT(PlayerTickOrder(*deal->BoardOf()).size(), std::size_t{practice::kFullPairs});
  const auto won = game->WaitForEvent("won", kRunTimeoutMs);
  ASSERT_TRUE(won) << PairsIn(game->Log()).size() << " pairs;" << Describe(captions.Entries());

  const auto log = game->Log();
  EXPECT_EQ(PairsIn(log).size(), std::size_t{practice::kFullPairs});
  EXPECT_EQ(CountEvents(log, "reshuffle_asked"), 0);
  EXPECT_EQ(CountEvents(log, "reshuffle"), 0);
  EXPECT_EQ(CountEvents(log, "refused"), 0);
  EXPECT_EQ(CountEvents(log, "no_tile"), 0);
  std::printf("[ figures  ] automatic mode with --plan: %zu pairs, %.2f s from the start click\n",
              PairsIn(log).size(), double(won->t - deal->t) / 1000.0);
}

// A board without pairs, against a game whose reshuffle answers at once, late, or with tiles
// that move before they stand (`slowness`): the worker clicks the confirmation only once the
// game shows it, and the next run clears its first pair on the reshuffled board.
void ReshufflesAndPlayGoesOn(AutoPlayAgainstGame& t, const std::vector<std::string>& slowness) {
  std::vector<std::string> options = {"--layout=nopair", "--seed=5", "--start=play"};
  options.insert(options.end(), slowness.begin(), slowness.end());
  t.Start(options);
  if (testing::Test::HasFatalFailure()) return;
  const auto deal = t.game->WaitForEvent("deal", kStartTimeoutMs);
  ASSERT_TRUE(deal && deal->BoardOf());
  ASSERT_TRUE(PlayerTickOrder(*deal->BoardOf()).empty());
  // A pace long enough for the captions to be seen one by one.
  constexpr int kPaceMs = 300;
  ASSERT_TRUE(t.lanxi.SetPace(std::to_string(kPaceMs)));
  TextRecorder captions(t.lanxi.window);
  ASSERT_TRUE(t.lanxi.SwitchAutoPlay(true));

  const auto reshuffle = t.game->WaitForEvent("reshuffle", kRunTimeoutMs);
  ASSERT_TRUE(reshuffle && reshuffle->BoardOf()) << Describe(captions.Entries());
  std::size_t from = 0;
  ASSERT_TRUE(t.game->WaitUntil(
      [&](const auto& log) {
        from = IndexOf(log, "reshuffle");
        return !PairsIn(log, from).empty();
      },
      kRunTimeoutMs))
      << Describe(captions.Entries());

  const auto log = t.game->Log();
  const auto entries = captions.Entries();
  // Two ticks without a pair (a pace apart), then the reshuffle's steps, and the next run.
  // "等待重组" stands only while the board is looked at once more, a few ms: a poller on a busy
  // machine may miss it (the native tests hold it in the model's own order). Seen, it comes
  // between the tick's "1" and the board found stuck.
  const auto times = TimesInOrder(entries, {"已经开始自动点击", "1", "2", "3", "已经开始自动点击"});
  for (std::int64_t time : times) ASSERT_GE(time, 0) << Describe(entries);
  EXPECT_GE(times[2] - times[1], kPaceMs / 2) << "reshuffled after one tick without a pair";
  for (const TextRecorder::Entry& e : entries) {
    if (e.text != "等待重组") continue;
    EXPECT_GE(e.t, times[1]) << Describe(entries);
    EXPECT_LE(e.t, times[2]) << Describe(entries);
  }
  EXPECT_EQ(CountEvents(log, "reshuffle_asked"), 1);
  EXPECT_EQ(CountEvents(log, "reshuffle"), 1);
  EXPECT_EQ(CountEvents(log, "confirm_unseen"), 0) << "the confirmation's place clicked early";
  const std::size_t asked = IndexOf(log, "reshuffle_asked");
  ASSERT_LT(asked, log.size());
  EXPECT_LE(log[asked].t, reshuffle->t);
  const std::vector<LogRecord> after(log.begin() + from, log.end());
  // Nothing clicked on moving tiles: the first pair comes after they stood.
  const std::size_t settled = IndexOf(after, "reshuffle_settled");
  if (settled < after.size()) {
    EXPECT_LT(settled, IndexOf(after, "pair")) << "a pair clicked while the tiles moved";
  }
  EXPECT_EQ(CountEvents(log, "ignored"), 0) << "a click the slow game did not take";
  EXPECT_EQ(PairsIn(log).size(), PairsIn(log, from).size()) << "a pair before the reshuffle";
  const std::vector<Pair> expected = PlayerTickOrder(*reshuffle->BoardOf());
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(PairsIn(log, from).front(), expected.front());
  EXPECT_EQ(CountEvents(log, "refused"), 0);
  EXPECT_EQ(CountEvents(log, "no_tile"), 0);
  const std::size_t first = from + IndexOf(after, "pair");
  std::printf("[ figures  ] reshuffle: %.2f s from asking to the first pair on the new board\n",
              double(log[first].t - log[asked].t) / 1000.0);
}

TEST_F(AutoPlayAgainstGame, ABoardWithoutPairsIsReshuffledAndPlayGoesOn) {
  ReshufflesAndPlayGoesOn(*this, {});
}

TEST_F(AutoPlayAgainstGame, ALateConfirmationIsWaitedForAndClickedOnceItShows) {
  ReshufflesAndPlayGoesOn(*this, {"--confirm-delay-ms=600"});
}

TEST_F(AutoPlayAgainstGame, ReshuffledTilesThatMoveAreLeftAloneUntilTheyStand) {
  ReshufflesAndPlayGoesOn(*this, {"--reshuffle-ms=700"});
}

TEST_F(AutoPlayAgainstGame, ClosingTheWindowWhileTheWorkerWatchesAGameEndsTheProgram) {
  Start({"--layout=clearable", "--seed=22", "--start=play"});
  ASSERT_TRUE(lanxi.SwitchAutoPlay(true));
  // At the default pace of 1 s a pair the game lasts: the worker probes it back to back.
  ASSERT_TRUE(lanxi.CaptionBecomes("已经开始自动点击", kRunTimeoutMs)) << lanxi.Caption();
  ASSERT_TRUE(
      game->WaitUntil([](const auto& log) { return !PairsIn(log).empty(); }, kRunTimeoutMs));

  const std::int64_t closed = LogClockMs();
  CloseByCloseBox(lanxi.window);
  const std::optional<DWORD> exitCode = lanxi.program->WaitForExit(kProcessEndTimeoutMs);
  ASSERT_TRUE(exitCode.has_value())
      << "still running " << kProcessEndTimeoutMs << " ms after WM_CLOSE";
  EXPECT_EQ(*exitCode, 0u);
  std::printf("[ figures  ] lanxi.exe ended %.2f s after WM_CLOSE\n",
              double(LogClockMs() - closed) / 1000.0);
}

}  // namespace
}  // namespace lanxi::e2e
