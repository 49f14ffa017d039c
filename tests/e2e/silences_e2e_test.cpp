// lanxi.exe against practice games that say nothing about a pair: a lost click that leaves a
// tile selected, a pair that stays as it was while the game finishes it and ignores clicks, a
// window that goes black for a while, a game that takes no input at all. One F4 at the fastest
// pace each; the game's log tells what the clicks did.
// <windows.h> comes before its companions.
// clang-format off
#include <gtest/gtest.h>
#include <windows.h>
// clang-format on

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/support/desktop.h"
#include "tests/e2e/support/lanxi_program.h"
#include "tests/e2e/support/practice_game.h"

namespace lanxi::e2e {
namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr int kRunTimeoutMs = 120000;  // generous: Wine on a shared machine

// The game's own account of the clicks from `fromMs` on, for a failure's message.
std::string Account(const std::vector<LogRecord>& log, std::int64_t fromMs, std::size_t lines) {
  std::string text;
  for (const LogRecord& r : log) {
    if (r.t < fromMs || lines == 0) continue;
    --lines;
    text += std::to_string(r.t) + " " + r.event;
    if (r.event == "ignored") text += "(" + r.Text("reason") + ")";
    for (const char* key : {"first", "second", "place"}) {
      if (!r.numbers.count(key)) continue;
      const practice::Place p = r.PlaceOf(key);
      text += " " + std::to_string(p.column) + "," + std::to_string(p.row);
    }
    text += "\n";
  }
  return text;
}

int Ignored(const std::vector<LogRecord>& log, const std::string& reason) {
  int n = 0;
  for (const LogRecord& r : log) n += r.event == "ignored" && r.Text("reason") == reason;
  return n;
}

struct SilentGames : testing::Test {
  std::unique_ptr<PracticeGame> game;
  LanxiProgram lanxi;

  // A clearable deal in play with these options, lanxi.exe beside it, one F4 at 秒杀.
  void StartAndPressF4(const std::vector<std::string>& more) {
    std::vector<std::string> options = {"--layout=clearable", "--seed=21", "--start=play",
                                        "--pos=460,330"};
    options.insert(options.end(), more.begin(), more.end());
    std::string error;
    game = PracticeGame::Launch(options, &error);
    ASSERT_TRUE(game) << error;
    ASSERT_TRUE(game->WaitForEvent("deal", kStartTimeoutMs));
    ASSERT_TRUE(lanxi.Start()) << "lanxi.exe did not come up";
    lanxi.SetChecked("防止断链", false);  // nothing but the run itself may go on
    ASSERT_TRUE(lanxi.SetInstantPace());
    PressAndReleaseKey(VK_F4);
  }

  // The game won by the one run: the log, with the figures a failure needs.
  std::vector<LogRecord> Won() {
    const auto won = game->WaitForEvent("won", kRunTimeoutMs);
    const auto log = game->Log();
    EXPECT_TRUE(won) << PairsIn(log).size() << " pairs, caption " << lanxi.Caption();
    EXPECT_EQ(PairsIn(log).size(), 104u);
    return log;
  }

  void TearDown() override { EndPlayerAndGame(lanxi, game, HasFailure()); }
};

// The last pair's second click is lost on a game that shows its selection on the tile's face:
// the read after it must not take the selected tile for a kind of its own.
TEST_F(SilentGames, ALostLastClickIsMadeUpForAndTheGameWon) {
  ASSERT_NO_FATAL_FAILURE(StartAndPressF4({"--lose-click=208", "--selection-on-face"}));
  const auto log = Won();
  EXPECT_LE(CountEvents(log, "refused"), 1);
  EXPECT_LE(CountEvents(log, "no_tile"), 1);
}

// Each pair stays as it was for 150 ms and every click meanwhile is ignored: learnt within the
// first pairs, then each pair waits for the one before, but for a test of that now and then.
TEST_F(SilentGames, AGameThatFinishesPairsInSilenceIsLearntWithinAFewClicks) {
  ASSERT_NO_FATAL_FAILURE(StartAndPressF4({"--silent-finish-ms=150"}));
  const auto log = Won();
  // Learning costs up to two pairs' clicks and a lost-click suspicion; every test of the belief
  // that the game fails costs one pair's two clicks more: two at most in a deal of 104 (after 32
  // pairs waited for, then 64).
  EXPECT_LE(Ignored(log, "silent"), 5 + 2 * 2);
  EXPECT_EQ(CountEvents(log, "refused"), 0);
  EXPECT_EQ(CountEvents(log, "no_tile"), 0);
}

// The window goes black for 3 s after 20 pairs and takes no click meanwhile: the caption says
// why nothing happens, and the run goes on by itself once the game shows again. A click that
// goes into the dark may have been made before it began: under load the game handles a click
// some while after it was made, while the run has its pairs in flight. Those made after it
// began are the run's own: the first click that went with the pair the dark came with, and
// those made before the black picture reached the screen and was seen.
TEST_F(SilentGames, ADarkScreenIsWaitedOutAndTheRunGoesOnByItself) {
  ASSERT_NO_FATAL_FAILURE(StartAndPressF4({"--dark-after-pairs=20", "--dark-ms=3000"}));
  ASSERT_TRUE(game->WaitForEvent("dark", kRunTimeoutMs));
  EXPECT_TRUE(lanxi.CaptionBecomes("游戏画面看不到了，等它回来", kStartTimeoutMs));
  const auto light = game->WaitForEvent("light", kRunTimeoutMs);
  ASSERT_TRUE(light);
  const auto log = Won();
  const std::int64_t darkAt = game->WaitForEvent("dark", 0)->t;
  int madeInTheDark = 0;
  for (const LogRecord& r : log)
    madeInTheDark +=
        r.event == "ignored" && r.Text("reason") == "dark" && r.Number("sent") >= darkAt;
  const std::string times = [&] {
    std::string text;  // the game's own times of the dark and the clicks into it (made at)
    for (const LogRecord& r : log) {
      if (r.event == "dark" || r.event == "light" ||
          (r.event == "ignored" && r.Text("reason") == "dark")) {
        text += r.event + "@" + std::to_string(r.t) +
                (r.event == "ignored" ? "(" + std::to_string(r.Number("sent")) + ")" : "") + " ";
      }
    }
    return text;
  }();
  // At most the pairs in flight (six) in all. The run looks at the pair it clicked last just
  // before its next clicks: a picture on the screen within a pair's 10 ms gets one click of the
  // run's own, a slower one a pair more.
  EXPECT_LE(Ignored(log, "dark"), 2 * 6) << times;
  EXPECT_LE(madeInTheDark, 3) << times;
  EXPECT_EQ(CountEvents(log, "refused") + CountEvents(log, "no_tile"), 0)
      << Account(log, game->WaitForEvent("dark", 0)->t - 100, 120);
}

// Not one click arrives: at most three pairs, then the caption says so and what to do.
TEST_F(SilentGames, AGameThatTakesNoInputStopsTheRunWithItsReason) {
  ASSERT_NO_FATAL_FAILURE(StartAndPressF4({"--deaf"}));
  EXPECT_TRUE(lanxi.CaptionBecomes("游戏对点击没有反应，已停止：请以管理员身份运行澜犀连连看再试",
                                   kRunTimeoutMs))
      << lanxi.Caption();
  EXPECT_LE(Ignored(game->Log(), "deaf"), 6);
}

}  // namespace
}  // namespace lanxi::e2e
