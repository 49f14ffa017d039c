// lanxi.exe in background mode (后台模式) against the practice game under Wine: its clicks are
// posted to the game's window, so the user keeps the pointer, and moving it does not stop a
// run. Wine prints another program's window all black, so here the board is read from the
// screen; the game's log tells what the clicks did.
#include <gtest/gtest.h>
// <windows.h> comes before its companions.
// clang-format off
#include <windows.h>
// clang-format on

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/support/desktop.h"
#include "tests/e2e/support/lanxi_program.h"
#include "tests/e2e/support/player_order.h"
#include "tests/e2e/support/practice_game.h"

namespace lanxi::e2e {
namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr int kRunTimeoutMs = 180000;  // generous: Wine on a shared machine
constexpr char kCaptionPostedIgnored[] = "游戏不接受后台点击，请关闭后台模式";

// Every place the pointer stood at, in order, polled every couple of milliseconds on a thread
// of its own: a click through the system's input would put the pointer on the tile.
class PointerRecorder {
 public:
  PointerRecorder() : thread_([this] { Poll(); }) {}
  ~PointerRecorder() {
    stop_ = true;
    thread_.join();
  }
  PointerRecorder(const PointerRecorder&) = delete;
  PointerRecorder& operator=(const PointerRecorder&) = delete;

  std::vector<POINT> Places() const {
    std::lock_guard lock(mutex_);
    return places_;
  }

 private:
  void Poll() {
    while (!stop_) {
      POINT now{};
      if (::GetCursorPos(&now)) {
        std::lock_guard lock(mutex_);
        if (places_.empty() || places_.back().x != now.x || places_.back().y != now.y)
          places_.push_back(now);
      }
      ::Sleep(2);
    }
  }

  mutable std::mutex mutex_;
  std::vector<POINT> places_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

std::string Describe(const std::vector<POINT>& places) {
  std::string all;
  for (const POINT& p : places) all += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return all;
}

bool Same(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

struct BackgroundModeE2e : testing::Test {
  std::unique_ptr<PracticeGame> game;
  LanxiProgram lanxi;

  // The game with these options at (460, 330), then lanxi.exe beside it with its arguments.
  void Start(std::vector<std::string> options, const std::wstring& lanxiArguments) {
    options.push_back("--pos=460,330");
    std::string error;
    game = PracticeGame::Launch(options, &error);
    ASSERT_TRUE(game) << error;
    ASSERT_TRUE(lanxi.Start(kLanxiStartTimeoutMs, lanxiArguments)) << "lanxi.exe did not come up";
  }

  // A point over the game's board, where the user's pointer rests.
  POINT OverTheBoard(int dx) const {
    const WindowRect r = game->Rect();
    return POINT{r.left + 300 + dx, r.top + 350};
  }

  void TearDown() override {
    if (lanxi.program) lanxi.program->Kill();
    game.reset();
  }
};

TEST_F(BackgroundModeE2e, OneF4AtTheFastestPaceClearsTheBoardWhileTheUserMovesThePointer) {
  if (!UnderWine()) GTEST_SKIP() << "the user's hand on the pointer is Wine's X server's (xdotool)";
  Start({"--layout=clearable", "--seed=11", "--start=play"}, L"--background");
  const auto deal = game->WaitForEvent("deal", kStartTimeoutMs);
  ASSERT_TRUE(deal && deal->BoardOf());
  ASSERT_TRUE(lanxi.SetInstantPace());
  const POINT rest = OverTheBoard(0);
  ASSERT_TRUE(MoveRealPointer(rest));
  PointerRecorder pointer;

  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes("已经开始自动点击", kRunTimeoutMs));
  // The user's hand, over the game, while the run goes.
  ASSERT_TRUE(
      game->WaitUntil([](const auto& log) { return PairsIn(log).size() >= 10; }, kRunTimeoutMs));
  const POINT moved = OverTheBoard(37);
  ASSERT_TRUE(MoveRealPointer(moved));
  const auto won = game->WaitForEvent("won", kRunTimeoutMs);
  ASSERT_TRUE(won) << PairsIn(game->Log()).size() << " pairs; caption " << lanxi.Caption();

  const auto log = game->Log();
  EXPECT_EQ(PairsIn(log), PlayerTickOrder(*deal->BoardOf()));
  EXPECT_EQ(CountEvents(log, "refused"), 0);
  EXPECT_EQ(CountEvents(log, "no_tile"), 0);
  EXPECT_NE(lanxi.Caption(), "你动了鼠标，已停止，按F4继续");
  // The pointer stood only where the user put it: no click went through the system's input.
  const std::vector<POINT> places = pointer.Places();
  ASSERT_EQ(places.size(), 2u) << Describe(places);
  EXPECT_TRUE(Same(places[0], rest)) << Describe(places);
  EXPECT_TRUE(Same(places[1], moved)) << Describe(places);
  POINT now{};
  ASSERT_TRUE(::GetCursorPos(&now));
  EXPECT_TRUE(Same(now, moved));
}

TEST_F(BackgroundModeE2e, TheAutomaticModeWinsAGameWithoutThePointer) {
  if (!UnderWine()) GTEST_SKIP() << "the user's hand on the pointer is Wine's X server's (xdotool)";
  Start({"--layout=clearable", "--seed=21", "--start=ready", "--won-delay=600000"},
        L"--plan --background");
  ASSERT_TRUE(lanxi.SetPace("50"));
  const POINT rest = OverTheBoard(0);
  ASSERT_TRUE(MoveRealPointer(rest));
  PointerRecorder pointer;
  ASSERT_TRUE(lanxi.SwitchAutoPlay(true));

  const auto deal = game->WaitForEvent("deal", kStartTimeoutMs);
  ASSERT_TRUE(deal && deal->BoardOf()) << "the start point was not clicked";
  const auto won = game->WaitForEvent("won", kRunTimeoutMs);
  ASSERT_TRUE(won) << PairsIn(game->Log()).size() << " pairs; caption " << lanxi.Caption();

  const auto log = game->Log();
  EXPECT_EQ(static_cast<std::int64_t>(PairsIn(log).size()), deal->Number("tiles") / 2);
  EXPECT_EQ(CountEvents(log, "refused"), 0);
  EXPECT_EQ(CountEvents(log, "no_tile"), 0);
  const std::vector<POINT> places = pointer.Places();
  ASSERT_EQ(places.size(), 1u) << Describe(places);
  EXPECT_TRUE(Same(places[0], rest)) << Describe(places);
  std::printf("[ figures  ] automatic mode in background mode: %zu pairs, %.2f s from the start\n",
              PairsIn(log).size(), double(won->t - deal->t) / 1000.0);
}

TEST_F(BackgroundModeE2e, AGameThatIgnoresPostedClicksGetsTheCaptionAndNoFurtherClick) {
  if (!UnderWine()) GTEST_SKIP() << "the user's hand on the pointer is Wine's X server's (xdotool)";
  Start({"--layout=clearable", "--seed=11", "--start=play", "--ignore-posted"},
        L"--background --plan");
  ASSERT_TRUE(game->WaitForEvent("deal", kStartTimeoutMs));
  ASSERT_TRUE(lanxi.SetInstantPace());
  ASSERT_TRUE(MoveRealPointer(OverTheBoard(0)));

  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes(kCaptionPostedIgnored, kRunTimeoutMs)) << lanxi.Caption();
  const auto clicks = [](const std::vector<LogRecord>& log) {
    int n = 0;
    for (const LogRecord& r : log)
      n += r.event == "ignored" || r.event == "selected" || r.event == "deselected" ||
           r.event == "pair" || r.event == "refused" || r.event == "no_tile";
    return n;
  };
  const auto log = game->Log();
  // The first pair's two clicks, both ignored as posted; then nothing more, of any kind.
  ASSERT_EQ(clicks(log), 2);
  for (const LogRecord& r : log) {
    if (r.event == "ignored") {
      EXPECT_EQ(r.Text("reason"), "posted");
    }
  }
  EXPECT_FALSE(game->WaitUntil([&](const auto& now) { return clicks(now) > 2; }, 3000));
  EXPECT_EQ(lanxi.Caption(), kCaptionPostedIgnored);
}

}  // namespace
}  // namespace lanxi::e2e
