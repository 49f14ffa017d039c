// lanxi.exe under Wine when the world around it goes wrong: the game window closes or the
// game is killed mid-run, the window moves under a run, another program holds F4, and the
// player is closed in the middle of a reshuffle wait. Each time the player must stay up (or
// end cleanly) and never click where the game no longer is.
#include <gtest/gtest.h>
// <windows.h> comes before its companions.
// clang-format off
#include <windows.h>
// clang-format on

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "practice/game.h"
#include "practice/screens.h"
#include "tests/e2e/support/desktop.h"
#include "tests/e2e/support/lanxi_program.h"
#include "tests/e2e/support/player_order.h"
#include "tests/e2e/support/practice_game.h"
#include "tests/e2e/support/process_watch.h"
#include "tests/e2e/support/stand_in_window.h"

namespace lanxi::e2e {
namespace {

using practice::Pair;
using practice::Place;

constexpr int kStartTimeoutMs = 20000;
constexpr int kRunTimeoutMs = 60000;  // generous: Wine on a shared machine
const std::string kRunStarted = "已经开始自动点击";
const std::string kRunStopped = "已结束当前点击";
const std::string kF4Taken = "F4被其他程序占用，正在重试";

// Where the player clicks a board place, counted from the corner it reads the board from.
POINT TilePoint(POINT corner, Place p) {
  return {corner.x + 31 * p.column - 2, corner.y + 34 * p.row + 163};
}

std::string Describe(const std::vector<POINT>& clicks) {
  std::string all;
  for (const POINT& p : clicks) all += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return all;
}

std::string Describe(const std::vector<TextRecorder::Entry>& captions) {
  std::string all;
  for (const auto& c : captions) all += " [" + std::to_string(c.t) + " " + c.text + "]";
  return all;
}

// Whether `text` shows in the recorded captions at or after `since` (LogClockMs).
bool ShownSince(const std::vector<TextRecorder::Entry>& captions, const std::string& text,
                std::int64_t since) {
  for (const auto& c : captions) {
    if (c.t >= since && c.text == text) return true;
  }
  return false;
}

std::ptrdiff_t IndexOf(const std::vector<LogRecord>& log, const std::string& event) {
  std::size_t i = 0;
  while (i < log.size() && log[i].event != event) ++i;
  return static_cast<std::ptrdiff_t>(i);
}

// The records that a click on the game leaves, whatever it hit.
int ClicksIn(const std::vector<LogRecord>& log) {
  int n = 0;
  for (const char* event :
       {"selected", "deselected", "pair", "refused", "no_tile", "ignored", "reshuffle_asked"}) {
    n += CountEvents(log, event);
  }
  return n;
}

StandInWindow::Options StandInAt(const std::wstring& title, RECT place) {
  StandInWindow::Options options;
  options.title = title;
  options.place = place;
  return options;
}

// The screen pixel, 0x00RRGGBB.
std::uint32_t ScreenPixel(int x, int y) {
  const HDC screen = ::GetDC(nullptr);
  const COLORREF c = ::GetPixel(screen, x, y);
  ::ReleaseDC(nullptr, screen);
  return (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

struct FaultsAgainstGame : testing::Test {
  std::unique_ptr<PracticeGame> game;
  LanxiProgram lanxi;

  void Launch(const std::vector<std::string>& options) {
    std::string error;
    game = PracticeGame::Launch(options, &error);
    ASSERT_TRUE(game) << error;
  }

  // The game in play with these options, then lanxi.exe beside it.
  void StartInPlay(std::vector<std::string> options) {
    options.push_back("--start=play");
    ASSERT_NO_FATAL_FAILURE(Launch(options));
    ASSERT_TRUE(game->WaitForEvent("deal", kStartTimeoutMs));
    ASSERT_TRUE(lanxi.Start()) << "lanxi.exe did not come up";
  }

  // lanxi.exe runs on and its window answers, and nothing reports a crash.
  void ExpectAlive() const {
    EXPECT_TRUE(lanxi.program->Running()) << "lanxi.exe ended";
    EXPECT_TRUE(WindowAnswers(lanxi.window)) << "lanxi.exe's window does not answer";
    EXPECT_FALSE(CrashHandlerRunning()) << "a crash handler came up";
  }

  bool PairsReach(std::size_t count, int timeoutMs = kRunTimeoutMs) {
    return game->WaitUntil([&](const auto& log) { return PairsIn(log).size() >= count; },
                           timeoutMs);
  }

  void TearDown() override {
    if (lanxi.program) lanxi.program->Kill();
    game.reset();
  }
};

TEST_F(FaultsAgainstGame, GameWindowClosedDuringARunLeavesNoClickAtItsOldPlace) {
  // The game's board lies clear of the board place counted from the screen's corner.
  ASSERT_NO_FATAL_FAILURE(StartInPlay({"--layout=clearable", "--seed=31", "--pos=620,390"}));
  lanxi.SetChecked("防止断链", false);  // a stopped run stays stopped
  ASSERT_TRUE(lanxi.SetPace("300"));
  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes(kRunStarted, kStartTimeoutMs));
  ASSERT_TRUE(PairsReach(2));

  const WindowRect old = game->Rect();
  const auto gameWindow = reinterpret_cast<HWND>(game->Window());
  CloseByCloseBox(gameWindow);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(gameWindow); }, kStartTimeoutMs));
  ::Sleep(1000);  // a few ticks of the run over the empty place
  ExpectAlive();
  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes(kRunStopped, kStartTimeoutMs)) << lanxi.Caption();

  // Another program's window takes the game's place, and a board shows in the screen's
  // corner, above the player's own window: with no game window F4 reads the whole screen.
  practice::Game shown({practice::Layout::kPlayerClears, 32, {}});
  practice::StartPlay(shown);
  practice::Canvas picture(practice::kWindowWidth, practice::kWindowHeight);
  practice::RenderScreen(shown, picture);
  StandInWindow::Options boardOptions = StandInAt(L"e2e board", {0, 0, 600, 570});
  boardOptions.picture = picture;
  boardOptions.topmost = true;
  StandInWindow board(boardOptions);
  StandInWindow recorder(StandInAt(L"e2e recorder", {old.left, old.top, old.right, old.bottom}));
  ASSERT_TRUE(board.Up() && recorder.Up());
  const POINT probe{14 + 5, 185 + 5};  // inside the first tile
  ASSERT_TRUE(WaitUntil(
      [&] { return ScreenPixel(probe.x, probe.y) == picture.At(probe.x, probe.y); }, 5000));

  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes(kRunStarted, kStartTimeoutMs)) << lanxi.Caption();
  WaitUntil([&] { return board.Clicks().size() + recorder.Clicks().size() >= 4; }, 10000);
  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes(kRunStopped, kStartTimeoutMs)) << lanxi.Caption();
  ExpectAlive();

  EXPECT_TRUE(recorder.Clicks().empty())
      << "clicks at the closed game's place:" << Describe(recorder.Clicks());
  // The board was read from the screen's corner: its pairs are clicked where they show.
  const std::vector<Pair> expected = PlayerTickOrder(shown.board);
  ASSERT_GE(expected.size(), 2u);
  const std::vector<POINT> clicks = board.Clicks();
  ASSERT_GE(clicks.size(), 4u) << Describe(clicks);
  const POINT corner{0, 0};
  const POINT want[] = {TilePoint(corner, expected[0].first), TilePoint(corner, expected[0].second),
                        TilePoint(corner, expected[1].first),
                        TilePoint(corner, expected[1].second)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(clicks[i].x, want[i].x) << i << Describe(clicks);
    EXPECT_EQ(clicks[i].y, want[i].y) << i << Describe(clicks);
  }
}

TEST_F(FaultsAgainstGame, GameKilledWhileTheAutomaticModeWatchesIsTakenUpAgainOnItsRestart) {
  ASSERT_NO_FATAL_FAILURE(StartInPlay({"--layout=clearable", "--seed=41", "--pos=460,330"}));
  TextRecorder captions(lanxi.window);
  ASSERT_TRUE(lanxi.SwitchAutoPlay(true));
  ASSERT_TRUE(lanxi.CaptionBecomes(kRunStarted, kRunTimeoutMs)) << lanxi.Caption();
  ASSERT_TRUE(PairsReach(1));

  game.reset();  // TerminateProcess
  ASSERT_TRUE(lanxi.CaptionBecomes("未启动游戏", kStartTimeoutMs)) << lanxi.Caption();
  ExpectAlive();
  EXPECT_TRUE(lanxi.Control("停止")) << "the automatic mode was switched off";

  const std::int64_t restarted = LogClockMs();
  ASSERT_NO_FATAL_FAILURE(
      Launch({"--layout=clearable", "--seed=42", "--start=ready", "--pos=460,330"}));
  // The mode clicks the new game's start point and plays it.
  const auto deal = game->WaitForEvent("deal", kStartTimeoutMs);
  ASSERT_TRUE(deal) << "the new game's start point was not clicked;"
                    << Describe(captions.Entries());
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto entries = captions.Entries();
        return ShownSince(entries, "已准备", restarted) &&
               ShownSince(entries, kRunStarted, deal->t);
      },
      kRunTimeoutMs))
      << Describe(captions.Entries());
  ASSERT_TRUE(PairsReach(1));
  ExpectAlive();
  const auto log = game->Log();
  std::printf(
      "[ figures  ] new game: %d clicks before its deal; %zu pairs, %d refused, %d no_tile\n",
      ClicksIn(std::vector<LogRecord>(log.begin(), log.begin() + IndexOf(log, "deal"))),
      PairsIn(log).size(), CountEvents(log, "refused"), CountEvents(log, "no_tile"));
}

TEST_F(FaultsAgainstGame, GameWindowMovedDuringARunIsClickedAtItsNewPlaceByTheNextRun) {
  ASSERT_NO_FATAL_FAILURE(StartInPlay({"--layout=clearable", "--seed=51", "--pos=460,330"}));
  ASSERT_TRUE(lanxi.Checked("防止断链"));  // as at start: a stopped run starts again
  // A slow pace: the window moves and F4 stops the run between two of its ticks.
  ASSERT_TRUE(lanxi.SetPace("2000"));
  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes(kRunStarted, kStartTimeoutMs));
  ASSERT_TRUE(PairsReach(1));

  game->MoveTo(300, 360);
  ASSERT_TRUE(game->WaitUntil(
      [](const auto& log) {
        for (const LogRecord& r : log) {
          if (r.event == "moved" && r.PlaceOf("at") == Place{300, 360}) return true;
        }
        return false;
      },
      kStartTimeoutMs))
      << "window at " << game->Rect().left << "," << game->Rect().top;
  const std::size_t moved = game->Log().size();
  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes(kRunStopped, kStartTimeoutMs)) << lanxi.Caption();
  // The re-press starts the next run, which reads the new place.
  ASSERT_TRUE(lanxi.CaptionBecomes(kRunStarted, kStartTimeoutMs)) << lanxi.Caption();
  ASSERT_TRUE(PairsReach(PairsIn(game->Log()).size() + 2));

  const auto log = game->Log();
  EXPECT_GE(PairsIn(log, moved).size(), 2u);
  EXPECT_EQ(CountEvents(log, "refused"), 0);
  EXPECT_EQ(CountEvents(log, "no_tile"), 0);
}

TEST_F(FaultsAgainstGame, F4HeldByAnotherProgramIsShownAndTakenOnceItIsFree) {
  // Another program takes F4 before the player starts.
  StandInWindow::Options holderOptions = StandInAt(L"e2e F4 holder", {1100, 0, 1180, 40});
  holderOptions.hotkey = VK_F4;
  std::optional<StandInWindow> holder(std::in_place, holderOptions);
  ASSERT_TRUE(holder->Up());
  ASSERT_TRUE(holder->HotkeyTaken());
  ASSERT_NO_FATAL_FAILURE(StartInPlay({"--layout=clearable", "--seed=61", "--pos=460,330"}));
  ASSERT_TRUE(lanxi.CaptionBecomes(kF4Taken, kStartTimeoutMs)) << lanxi.Caption();
  ASSERT_TRUE(lanxi.SetInstantPace());

  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(WaitUntil([&] { return holder->HotkeyPresses() >= 1; }, kStartTimeoutMs))
      << "F4 was not pressed";
  // Time for a run at 1 ms a pair to show, and for the re-press (800 ms) to act.
  EXPECT_FALSE(game->WaitUntil([](const auto& log) { return ClicksIn(log) > 0; }, 1500))
      << "the game was clicked";
  EXPECT_EQ(lanxi.Caption(), kF4Taken);
  ExpectAlive();

  // The other program lets F4 go: the player takes it within its retry period, without a restart.
  holder.reset();
  ASSERT_TRUE(lanxi.CaptionBecomes("F4已可用", kStartTimeoutMs)) << lanxi.Caption();
  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes(kRunStarted, kStartTimeoutMs)) << lanxi.Caption();
  EXPECT_TRUE(PairsReach(2));
  ExpectAlive();
}

TEST_F(FaultsAgainstGame, PlayerClosedDuringAReshuffleWaitEndsAtOnceAndCleanly) {
  ASSERT_NO_FATAL_FAILURE(StartInPlay({"--layout=nopair", "--seed=5", "--pos=460,330"}));
  // Two ticks without a pair start the reshuffle; "2" stands until the next tick.
  ASSERT_TRUE(lanxi.SetPace("2000"));
  ASSERT_TRUE(lanxi.SwitchAutoPlay(true));
  ASSERT_TRUE(lanxi.CaptionBecomes("2", kRunTimeoutMs)) << lanxi.Caption();

  const std::int64_t closed = LogClockMs();
  CloseByCloseBox(lanxi.window);
  const std::optional<DWORD> exitCode = lanxi.program->WaitForExit(3000);
  ASSERT_TRUE(exitCode.has_value()) << "still running 3 s after WM_CLOSE";
  EXPECT_EQ(*exitCode, 0u);
  const std::int64_t ended = LogClockMs();
  EXPECT_FALSE(CrashHandlerRunning()) << "a crash handler came up";
  EXPECT_EQ(CountEvents(game->Log(), "reshuffle_asked"), 0) << "the reshuffle went on";
  std::printf("[ figures  ] lanxi.exe ended %.2f s after WM_CLOSE in the reshuffle wait\n",
              double(ended - closed) / 1000.0);
}

}  // namespace
}  // namespace lanxi::e2e
