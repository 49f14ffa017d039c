// lanxi.exe against the practice game under Wine, both worked from outside as a user would:
// F4 clearing runs, the window moved between runs, the periodic re-press and the automatic
// stop. The game's log tells what the player's clicks did.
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
constexpr int kRunTimeoutMs = 120000;  // generous: Wine on a shared machine

int CountFrom(const std::vector<LogRecord>& log, const std::string& event, std::size_t from) {
  int n = 0;
  for (std::size_t i = from; i < log.size(); ++i) n += log[i].event == event;
  return n;
}

std::size_t IndexOfFirst(const std::vector<LogRecord>& log, const std::string& event) {
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].event == event) return i;
  }
  return log.size();
}

struct PracticeAgainstPlayer : testing::Test {
  std::unique_ptr<PracticeGame> game;
  LanxiProgram lanxi;
  practice::Board dealt;

  // The game in play with `layout`, then lanxi.exe beside it.
  void Start(const std::string& layout, int seed) {
    std::string error;
    game = PracticeGame::Launch(
        {"--layout=" + layout, "--seed=" + std::to_string(seed), "--start=play", "--pos=460,330"},
        &error);
    ASSERT_TRUE(game) << error;
    const auto deal = game->WaitForEvent("deal", kStartTimeoutMs);
    ASSERT_TRUE(deal && deal->BoardOf());
    dealt = *deal->BoardOf();
    ASSERT_TRUE(lanxi.Start()) << "lanxi.exe did not come up";
  }

  void TearDown() override {
    if (lanxi.program) lanxi.program->Kill();
    game.reset();
  }

  bool PairsReach(std::size_t count, int timeoutMs = kRunTimeoutMs) {
    return game->WaitUntil([&](const auto& log) { return PairsIn(log).size() >= count; },
                           timeoutMs);
  }
};

TEST_F(PracticeAgainstPlayer, OneF4ClearsEveryPairInTheOrderOfThePlayersTick) {
  Start("clearable", 11);
  const std::vector<Pair> expected = PlayerTickOrder(dealt);
  ASSERT_EQ(expected.size(), 104u);
  ASSERT_TRUE(lanxi.SetInstantPace());

  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes("已经开始自动点击", kRunTimeoutMs));
  ASSERT_TRUE(game->WaitForEvent("won", kRunTimeoutMs)) << PairsIn(game->Log()).size() << " pairs";
  // Ticks without a pair follow; they click nothing more.
  ASSERT_TRUE(lanxi.CaptionBecomes("1", kRunTimeoutMs));
  ::Sleep(500);
  const auto log = game->Log();
  EXPECT_EQ(PairsIn(log), expected);
  EXPECT_EQ(CountEvents(log, "refused"), 0);
  EXPECT_EQ(CountEvents(log, "no_tile"), 0);
  const auto pairs = PairsIn(log);
  if (!pairs.empty()) {
    std::int64_t first = 0, last = 0;
    for (const LogRecord& r : log) {
      if (r.event != "pair") continue;
      if (!first) first = r.t;
      last = r.t;
    }
    std::printf("[ figures  ] %zu pairs at pace 1 in %.2f s (first to last pair)\n", pairs.size(),
                double(last - first) / 1000.0);
  }
}

TEST_F(PracticeAgainstPlayer, AfterTheWindowMovesTheNextRunClicksAtItsNewPlace) {
  Start("clearable", 12);
  lanxi.SetChecked("防止断链", false);  // a stopped run stays stopped
  ASSERT_TRUE(lanxi.SetInstantPace());

  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(PairsReach(3));
  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes("已结束当前点击", kRunTimeoutMs));
  ::Sleep(300);
  const std::size_t before = PairsIn(game->Log()).size();
  ASSERT_LT(before, 104u) << "the run ended before it could be stopped";

  game->MoveTo(300, 400);
  ASSERT_TRUE(game->WaitUntil(
      [](const auto& log) {
        for (const LogRecord& r : log) {
          if (r.event == "moved" && r.PlaceOf("at") == practice::Place{300, 400}) return true;
        }
        return false;
      },
      kStartTimeoutMs))
      << "window at " << game->Rect().left << "," << game->Rect().top;
  const std::size_t moved = game->Log().size();
  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(game->WaitForEvent("won", kRunTimeoutMs));
  const auto log = game->Log();
  EXPECT_EQ(PairsIn(log).size(), 104u);
  EXPECT_GT(PairsIn(log, moved).size(), 0u);
  EXPECT_EQ(CountEvents(log, "refused"), 0);
  EXPECT_EQ(CountEvents(log, "no_tile"), 0);
}

TEST_F(PracticeAgainstPlayer, ASecondF4StopsTheRunAndTheRePressStartsItOnAFreshCapture) {
  Start("clearable", 13);
  ASSERT_TRUE(lanxi.Checked("防止断链"));  // as at start
  // A slow pace leaves time to act between two pairs.
  ASSERT_TRUE(lanxi.SetPace("2000"));
  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes("已经开始自动点击", kRunTimeoutMs));
  ASSERT_TRUE(PairsReach(1));

  // Deal the tiles anew behind the player's back: only a fresh capture knows them.
  game->Click(practice::kReshufflePoint);
  ASSERT_TRUE(game->WaitForEvent("reshuffle_asked", kStartTimeoutMs));
  game->Click(practice::kConfirmPoint);
  const auto reshuffle = game->WaitForEvent("reshuffle", kStartTimeoutMs);
  ASSERT_TRUE(reshuffle && reshuffle->BoardOf());

  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes("已结束当前点击", kStartTimeoutMs));
  const ULONGLONG stopped = ::GetTickCount64();
  ASSERT_TRUE(lanxi.CaptionBecomes("已经开始自动点击", kStartTimeoutMs));
  std::printf("[ figures  ] the run started again %.2f s after it stopped\n",
              double(::GetTickCount64() - stopped) / 1000.0);

  ASSERT_TRUE(PairsReach(3));
  PressAndReleaseKey(VK_F4);  // no more is needed
  const auto log = game->Log();
  const std::size_t from = IndexOfFirst(log, "reshuffle");
  const std::vector<Pair> after = PairsIn(log, from);
  const std::vector<Pair> expected = PlayerTickOrder(*reshuffle->BoardOf());
  ASSERT_GE(after.size(), 2u);
  ASSERT_GE(expected.size(), after.size());
  EXPECT_EQ(after, std::vector<Pair>(expected.begin(), expected.begin() + after.size()));
  EXPECT_EQ(CountFrom(log, "refused", from), 0);
  EXPECT_EQ(CountFrom(log, "no_tile", from), 0);
}

// The user's hand on the mouse (X server input, as Wine sees a real mouse) stops the run at
// once; 防止断链 does not start it again, and the user's F4 does.
TEST_F(PracticeAgainstPlayer, TheUsersMouseStopsTheRunUntilTheirF4) {
  Start("clearable", 13);
  ASSERT_TRUE(lanxi.Checked("防止断链"));
  ASSERT_TRUE(lanxi.SetPace("300"));
  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes("已经开始自动点击", kRunTimeoutMs));
  ASSERT_TRUE(PairsReach(2));

  // Over the game, away from any tile's click point, so that the hook hears of it.
  const WindowRect rect = game->Rect();
  ASSERT_TRUE(MoveRealPointer({rect.left + 40, rect.top + 60})) << "xdotool did not move it";
  ASSERT_TRUE(MoveRealPointer({rect.left + 47, rect.top + 66}));
  ASSERT_TRUE(lanxi.CaptionBecomes("你动了鼠标，已停止，按F4继续", kStartTimeoutMs))
      << lanxi.Caption();
  // A pair whose clicks were on their way may still land; nothing after it.
  const std::size_t stoppedAt = PairsIn(game->Log()).size() + 1;
  EXPECT_FALSE(
      game->WaitUntil([&](const auto& log) { return PairsIn(log).size() > stoppedAt; }, 3000))
      << "a pair was cleared while the user had the mouse";
  EXPECT_EQ(lanxi.Caption(), "你动了鼠标，已停止，按F4继续");

  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes("已经开始自动点击", kStartTimeoutMs));
  EXPECT_TRUE(PairsReach(stoppedAt + 2)) << "the run did not go on after the user's F4";
  PressAndReleaseKey(VK_F4);
  const auto log = game->Log();
  EXPECT_EQ(CountEvents(log, "refused"), 0);
  EXPECT_EQ(CountEvents(log, "no_tile"), 0);
}

TEST_F(PracticeAgainstPlayer, WithAutoStopTheRunEndsByItselfWhenNoPairIsLeft) {
  // A full board that the player's order does not clear: the run gets stuck with tiles left.
  int seed = 1;
  while (
      practice::PlayerOrderClears(practice::DealLayout(practice::Layout::kFull, seed, {}).board)) {
    ++seed;
  }
  Start("full", seed);
  const std::vector<Pair> expected = PlayerTickOrder(dealt);
  ASSERT_LT(expected.size(), 104u);
  lanxi.SetChecked("消完后自动停止", true);
  ASSERT_TRUE(lanxi.SetInstantPace());

  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes("已经停止自动点击", kRunTimeoutMs));
  ::Sleep(1000);
  EXPECT_EQ(lanxi.Caption(), "已经停止自动点击");  // stopped: no further tick writes "1"
  const auto log = game->Log();
  EXPECT_EQ(PairsIn(log), expected);
  EXPECT_EQ(CountEvents(log, "refused"), 0);
  EXPECT_EQ(CountEvents(log, "no_tile"), 0);
  EXPECT_EQ(CountEvents(log, "won"), 0);
}

}  // namespace
}  // namespace lanxi::e2e
