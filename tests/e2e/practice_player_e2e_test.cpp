// lanxi.exe against the practice game under Wine, both worked from outside as a user would:
// F4 clearing runs, the window moved between runs, the periodic re-press and the automatic
// stop. The game's log tells what the player's clicks did.
#include <gtest/gtest.h>
// <windows.h> comes before its companions.
// clang-format off
#include <windows.h>
// clang-format on

#include <algorithm>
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

  // The game in play with `layout` (and any further options), then lanxi.exe beside it.
  void Start(const std::string& layout, int seed, const std::vector<std::string>& more = {}) {
    std::vector<std::string> options = {"--layout=" + layout, "--seed=" + std::to_string(seed),
                                        "--start=play", "--pos=460,330"};
    options.insert(options.end(), more.begin(), more.end());
    std::string error;
    game = PracticeGame::Launch(options, &error);
    ASSERT_TRUE(game) << error;
    const auto deal = game->WaitForEvent("deal", kStartTimeoutMs);
    ASSERT_TRUE(deal && deal->BoardOf());
    dealt = *deal->BoardOf();
    ASSERT_TRUE(lanxi.Start()) << "lanxi.exe did not come up";
  }

  void TearDown() override { EndPlayerAndGame(lanxi, game, HasFailure()); }

  // One F4 at the fastest pace on a clearable deal whose links show 150 ms (`linkOptions`):
  // every pair in the player's order, none refused, no click on an emptied place, every link
  // gone. The game's log.
  std::vector<LogRecord> ClearLinkedBoard(const std::vector<std::string>& linkOptions) {
    Start("clearable", 14, linkOptions);
    if (HasFatalFailure()) return {};
    const std::vector<Pair> expected = PlayerTickOrder(dealt);
    EXPECT_EQ(expected.size(), 104u);
    EXPECT_TRUE(lanxi.SetInstantPace());
    PressAndReleaseKey(VK_F4);
    EXPECT_TRUE(lanxi.CaptionBecomes("已经开始自动点击", kRunTimeoutMs));
    const auto won = game->WaitForEvent("won", kRunTimeoutMs);
    const auto log = game->Log();
    if (!won) {
      ADD_FAILURE() << PairsIn(log).size() << " pairs";
      return {};
    }
    EXPECT_EQ(PairsIn(log), expected);
    EXPECT_EQ(CountEvents(log, "refused"), 0);
    EXPECT_EQ(CountEvents(log, "no_tile"), 0);
    EXPECT_EQ(CountEvents(log, "removed"), 104);
    return log;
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

// A game whose window shows its state only at the ticks of a 16 ms frame clock, as a composited
// screen shows it: the run clicks ahead of the answers it has not seen yet, in the player's
// order, and no pair is refused and no place clicked after it was emptied.
TEST_F(PracticeAgainstPlayer, OneF4ClearsAGameShownByAFrameClockInThePlayersOrder) {
  Start("clearable", 11, {"--frame-ms=16"});
  const std::vector<Pair> expected = PlayerTickOrder(dealt);
  ASSERT_EQ(expected.size(), 104u);
  ASSERT_TRUE(lanxi.SetInstantPace());

  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes("已经开始自动点击", kRunTimeoutMs));
  ASSERT_TRUE(game->WaitForEvent("won", kRunTimeoutMs)) << PairsIn(game->Log()).size() << " pairs";
  ASSERT_TRUE(lanxi.CaptionBecomes("1", kRunTimeoutMs));
  const auto log = game->Log();
  EXPECT_EQ(PairsIn(log), expected);
  EXPECT_EQ(CountEvents(log, "refused"), 0);
  EXPECT_EQ(CountEvents(log, "no_tile"), 0);
  std::int64_t first = 0, last = 0;
  for (const LogRecord& r : log) {
    if (r.event != "pair") continue;
    if (!first) first = r.t;
    last = r.t;
  }
  std::printf("[ figures  ] 104 pairs behind a 16 ms frame clock in %.2f s (first to last)\n",
              double(last - first) / 1000.0);
}

// A game that shows each linked pair for 150 ms before it goes and ignores clicks meanwhile:
// once the game has ignored one pair's clicks, the run clicks it again and from then on
// clicks the next pair only once the last one has left the screen (but for a test of that now
// and then), so no pair is refused, at the fastest pace.
TEST_F(PracticeAgainstPlayer, AtTheFastestPaceOneF4WaitsOutEachLinkAndClearsTheBoard) {
  const std::vector<LogRecord> log = ClearLinkedBoard({"--link-ms=150"});
  if (log.empty()) return;
  // How soon the run follows the game: from each pair's removal to the next pair.
  int duringLink = 0;
  std::int64_t removedAt = 0;
  std::vector<std::int64_t> follow;
  for (const LogRecord& r : log) {
    duringLink += r.event == "ignored" && r.Text("reason") == "linking";
    if (r.event == "removed") removedAt = r.t;
    if (r.event == "pair" && removedAt) follow.push_back(r.t - removedAt);
  }
  // One pair's clicks before the run knew, and one pair's for each test of the belief that the
  // game fails: two at most in a deal of 104 (after 32 pairs waited for, then 64).
  EXPECT_LE(duringLink, 2 + 2 * 2);
  std::sort(follow.begin(), follow.end());
  const std::int64_t first = log[IndexOfFirst(log, "pair")].t;
  std::printf(
      "[ figures  ] 104 pairs linked for 150 ms each in %.2f s (floor %.2f s); the next "
      "pair %lld ms after a removal (median), %d clicks during a link\n",
      double(log[IndexOfFirst(log, "won")].t - first) / 1000.0, 104 * 0.150,
      static_cast<long long>(follow.empty() ? -1 : follow[follow.size() / 2]), duringLink);
}

// A game that takes each pair off its board at once and takes further clicks while it draws
// the pair and its link for 150 ms: the run clicks the next pair as soon as the last shows
// linked, so its pace is the game's own, not the links'.
TEST_F(PracticeAgainstPlayer, OneF4ClearsAGameThatTakesClicksWhileItDrawsLinksAtItsOwnPace) {
  const std::vector<LogRecord> log = ClearLinkedBoard({"--link-ms=150", "--link-takes-clicks"});
  if (log.empty()) return;
  // How many pairs were linked while an earlier one was still drawn.
  int overlapping = 0;
  std::int64_t lastPair = 0;
  for (const LogRecord& r : log) {
    if (r.event != "pair") continue;
    overlapping += lastPair && r.t - lastPair < 150;
    lastPair = r.t;
  }
  // A run that waited out every link would link none while another was drawn.
  EXPECT_GT(overlapping, 52);
  const std::int64_t first = log[IndexOfFirst(log, "pair")].t;
  std::printf(
      "[ figures  ] 104 pairs, each drawn 150 ms while the game takes clicks, in %.2f s "
      "(first pair to the last); %d linked while the pair before was drawn\n",
      double(lastPair - first) / 1000.0, overlapping);
}

// A game that loses 5% of the clicks on its board: each lost click leaves a pair on screen, and
// perhaps one of its tiles selected (the selection shows on the tile's rim, outside what the
// player reads), which the run clicks again after reading the board afresh. A lost click costs
// at most one refused pair (the next click meeting a stray selection) and at most one click on
// a place just emptied (the pair completed by its first tile, the second then clicked).
TEST_F(PracticeAgainstPlayer, WhenTheGameLosesClicksOneF4StillClearsTheBoard) {
  Start("clearable", 15, {"--lose-clicks=5"});
  ASSERT_TRUE(lanxi.Checked("防止断链"));  // as at start
  ASSERT_TRUE(lanxi.SetInstantPace());
  TextRecorder captions(lanxi.window);

  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes("已经开始自动点击", kRunTimeoutMs));
  const bool won = game->WaitForEvent("won", kRunTimeoutMs).has_value();
  const auto log = game->Log();
  int stops = 0;
  for (const auto& c : captions.Entries()) stops += c.text == "已结束当前点击";
  ASSERT_TRUE(won) << PairsIn(log).size() << " pairs, " << CountEvents(log, "lost")
                   << " clicks lost, caption " << lanxi.Caption();
  const int lost = CountEvents(log, "lost");
  ASSERT_GT(lost, 0) << "a seed that loses no click tests nothing here";
  EXPECT_EQ(PairsIn(log).size(), 104u);
  EXPECT_LE(CountEvents(log, "refused"), lost);
  EXPECT_LE(CountEvents(log, "no_tile"), lost);
  // A run stopped short is started again by the re-press (防止断链): allowed, and told.
  std::printf("[ figures  ] %d clicks lost, %d pairs refused, %d clicks on no tile, %d stops\n",
              lost, CountEvents(log, "refused"), CountEvents(log, "no_tile"), stops);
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

  // Deal the tiles anew behind the player's back (no pointer move, which would be the user's
  // hand): only a fresh capture knows them.
  game->PostClick(practice::kReshufflePoint);
  ASSERT_TRUE(game->WaitForEvent("reshuffle_asked", kStartTimeoutMs));
  game->PostClick(practice::kConfirmPoint);
  const auto reshuffle = game->WaitForEvent("reshuffle", kStartTimeoutMs);
  ASSERT_TRUE(reshuffle && reshuffle->BoardOf());

  // The stop's caption stands only until the re-press, which may come within milliseconds:
  // the recorder sees every caption without a message to the busy window.
  TextRecorder captions(lanxi.window);
  const std::int64_t pressed = LogClockMs();
  PressAndReleaseKey(VK_F4);
  std::vector<std::int64_t> t;
  ASSERT_TRUE(WaitUntil(
      [&] {
        t = TimesInOrder(captions.Entries(), {"已结束当前点击", "已经开始自动点击"}, pressed);
        return t[1] >= 0;
      },
      kStartTimeoutMs))
      << Describe(captions.Entries());
  std::printf("[ figures  ] the run started again %.2f s after it stopped\n",
              double(t[1] - t[0]) / 1000.0);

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
  if (!UnderWine()) GTEST_SKIP() << "the user's hand on the pointer is Wine's X server's (xdotool)";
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
