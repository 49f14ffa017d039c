// lanxi.exe under Wine when the world around it goes wrong: the game window closes, is
// minimised or covered, or the game is killed mid-run, the window moves under a run, the game
// lies under the player's own window, another program holds F4, and the player is closed in
// the middle of a reshuffle wait. Each time the player must stay up (or end cleanly) and never
// click anything but the game.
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
#include "tests/e2e/support/practice_game.h"
#include "tests/e2e/support/process_watch.h"
#include "tests/e2e/support/stand_in_window.h"

namespace lanxi::e2e {
namespace {

using practice::Place;

constexpr int kStartTimeoutMs = 20000;
constexpr int kRunTimeoutMs = 60000;  // generous: Wine on a shared machine
const std::string kRunStarted = "已经开始自动点击";
const std::string kRunStopped = "已结束当前点击";
const std::string kGameNotFound = "找不到游戏窗口";
const std::string kF4Taken = "F4被其他程序占用，正在重试";

std::string Describe(const std::vector<POINT>& clicks) {
  std::string all;
  for (const POINT& p : clicks) all += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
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

// The board's part of the screen for a game window at this rectangle.
RECT BoardOf(const WindowRect& game) {
  return {game.left + 14, game.top + 185, game.left + 598, game.top + 565};
}

bool Overlap(const RECT& a, const RECT& b) {
  RECT common{};
  return ::IntersectRect(&common, &a, &b) != FALSE;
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

  void TearDown() override { EndPlayerAndGame(lanxi, game, HasFailure()); }
};

TEST_F(FaultsAgainstGame, GameWindowClosedDuringARunLeavesNoClickAtItsOldPlaceNorElsewhere) {
  // Another program's window lies under the game, and takes the clicks meant for that place
  // once the game has gone. The game's board lies clear of the board place counted from the
  // screen's corner.
  StandInWindow recorder(StandInAt(L"e2e recorder", {620, 390, 1420, 990}));
  ASSERT_TRUE(recorder.Up());
  ASSERT_NO_FATAL_FAILURE(StartInPlay({"--layout=clearable", "--seed=31", "--pos=620,390"}));
  const auto gameWindow = reinterpret_cast<HWND>(game->Window());
  ASSERT_TRUE(WaitUntil([&] { return ::WindowFromPoint({1000, 700}) == gameWindow; }, 5000));
  lanxi.SetChecked("防止断链", false);  // a stopped run stays stopped
  ASSERT_TRUE(lanxi.SetPace("300"));
  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes(kRunStarted, kStartTimeoutMs));
  ASSERT_TRUE(PairsReach(2));

  CloseByCloseBox(gameWindow);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(gameWindow); }, kStartTimeoutMs));
  // The run's next tick finds no game and stops by itself.
  ASSERT_TRUE(lanxi.CaptionBecomes(kGameNotFound, kStartTimeoutMs)) << lanxi.Caption();
  ExpectAlive();

  // Another program shows a board in the screen's corner, above the player's own window:
  // with no game window F4 reads the whole screen, but none of it is the game's.
  practice::Game shown({practice::Layout::kPlayerClears, 32, {}});
  practice::StartPlay(shown);
  practice::Canvas picture(practice::kWindowWidth, practice::kWindowHeight);
  practice::RenderScreen(shown, picture);
  StandInWindow::Options boardOptions = StandInAt(L"e2e board", {0, 0, 600, 570});
  boardOptions.picture = picture;
  boardOptions.topmost = true;
  StandInWindow board(boardOptions);
  ASSERT_TRUE(board.Up());
  const POINT probe{14 + 5, 185 + 5};  // inside the first tile
  ASSERT_TRUE(WaitUntil(
      [&] { return ScreenPixel(probe.x, probe.y) == picture.At(probe.x, probe.y); }, 5000));

  // The caption already says the game is not found: a mark of the test's own in its place
  // shows whether the F4 wrote it again.
  const std::wstring mark = L"e2e: before F4";
  SendTo(lanxi.window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(mark.c_str()));
  ASSERT_EQ(StoredWindowText(lanxi.window), "e2e: before F4");
  TextRecorder captions(lanxi.window);
  const std::int64_t pressed = LogClockMs();
  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(WaitUntil([&] { return ShownSince(captions.Entries(), kGameNotFound, pressed); },
                        kStartTimeoutMs))
      << Describe(captions.Entries());
  // The caption came from the F4's read, which starts no run: nothing can click after it.
  EXPECT_FALSE(ShownSince(captions.Entries(), kRunStarted, pressed))
      << Describe(captions.Entries());
  ExpectAlive();
  EXPECT_TRUE(recorder.Clicks().empty())
      << "clicks at the closed game's place:" << Describe(recorder.Clicks());
  EXPECT_TRUE(board.Clicks().empty()) << "clicks on another program:" << Describe(board.Clicks());
}

TEST_F(FaultsAgainstGame, GameUnderThePlayersOwnWindowIsClearedWholeOnceItStepsAside) {
  ASSERT_NO_FATAL_FAILURE(StartInPlay({"--layout=clearable", "--seed=71", "--pos=0,0"}));
  const RECT board = BoardOf(game->Rect());
  RECT own{};
  ::GetWindowRect(lanxi.window, &own);
  ASSERT_TRUE(Overlap(own, board)) << "the player's window starts clear of the board";
  ASSERT_TRUE(lanxi.SetInstantPace());

  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes(kRunStarted, kStartTimeoutMs)) << lanxi.Caption();
  ASSERT_TRUE(game->WaitForEvent("won", kRunTimeoutMs))
      << PairsIn(game->Log()).size() << " pairs, caption " << lanxi.Caption();
  ::GetWindowRect(lanxi.window, &own);
  EXPECT_FALSE(Overlap(own, board)) << "at " << own.left << "," << own.top;
  const auto log = game->Log();
  EXPECT_EQ(PairsIn(log).size(), 104u);
  EXPECT_EQ(CountEvents(log, "refused"), 0);
  EXPECT_EQ(CountEvents(log, "no_tile"), 0);
  // Every click of the run reached the game: two for each pair.
  EXPECT_EQ(ClicksIn(log), 2 * 104);
  std::printf(
      "[ figures  ] game at (0, 0): %zu pairs, %d refused, %d clicks on the game; "
      "the player's window moved to (%ld, %ld)\n",
      PairsIn(log).size(), CountEvents(log, "refused"), ClicksIn(log), own.left, own.top);
}

TEST_F(FaultsAgainstGame, AnotherProgramOverPartOfTheBoardIsNeverClicked) {
  ASSERT_NO_FATAL_FAILURE(StartInPlay({"--layout=clearable", "--seed=72", "--pos=460,330"}));
  const WindowRect g = game->Rect();
  // Over columns 5..10 of rows 3..6, and beyond the board's edges nowhere.
  const RECT cover{g.left + 130, g.top + 255, g.left + 320, g.top + 395};
  StandInWindow::Options options = StandInAt(L"e2e cover", cover);
  options.topmost = true;
  StandInWindow other(options);
  ASSERT_TRUE(other.Up());
  const POINT middle{(cover.left + cover.right) / 2, (cover.top + cover.bottom) / 2};
  ASSERT_TRUE(WaitUntil([&] { return ::WindowFromPoint(middle) == other.hwnd(); }, 5000));
  ASSERT_TRUE(lanxi.SetInstantPace());

  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes(kRunStarted, kStartTimeoutMs)) << lanxi.Caption();
  // The run clears what it can and then finds no pair on a board read afresh.
  ASSERT_TRUE(lanxi.CaptionBecomes("1", kRunTimeoutMs))
      << PairsIn(game->Log()).size() << " pairs, caption " << lanxi.Caption();
  ExpectAlive();
  const auto log = game->Log();
  EXPECT_TRUE(other.Clicks().empty()) << "clicks on the cover:" << Describe(other.Clicks());
  EXPECT_GT(PairsIn(log).size(), 0u);
  EXPECT_LT(PairsIn(log).size(), 104u);
  EXPECT_EQ(CountEvents(log, "refused"), 0);
  EXPECT_EQ(CountEvents(log, "no_tile"), 0);
  std::printf(
      "[ figures  ] part of the board covered: %zu pairs, %d refused, %zu clicks on "
      "the cover\n",
      PairsIn(log).size(), CountEvents(log, "refused"), other.Clicks().size());
}

// The game's own popup (a plain topmost window of its process, 300 x 100 over the board's lower
// right for 3 s, 400 ms into the game) while the automatic mode clears at the fastest pace: no
// click lands in it, and once it has gone its places are read afresh: no refused pair and no
// click on an emptied place. (On a full board the pairs the run can reach may all lie under it
// for a while: the run then waits, so the pairs meanwhile are a figure, not a requirement.)
TEST_F(FaultsAgainstGame, APopupOfTheGamesOwnOverTheBoardIsNeverClickedAndTheGameIsWon) {
  ASSERT_NO_FATAL_FAILURE(Launch({"--layout=clearable", "--seed=73", "--start=ready",
                                  "--pos=460,330", "--won-delay=600000", "--popup=400:3000"}));
  ASSERT_TRUE(lanxi.Start()) << "lanxi.exe did not come up";
  ASSERT_TRUE(lanxi.SetInstantPace());
  ASSERT_TRUE(lanxi.SwitchAutoPlay(true));
  ASSERT_TRUE(game->WaitForEvent("deal", kStartTimeoutMs)) << "the start point was not clicked";
  const auto won = game->WaitForEvent("won", kRunTimeoutMs);
  ASSERT_TRUE(won) << PairsIn(game->Log()).size() << " pairs, caption " << lanxi.Caption();
  const auto gone = game->WaitForEvent("popup_gone", kRunTimeoutMs);
  ASSERT_TRUE(gone) << CountEvents(game->Log(), "popup_shown") << " popups shown";
  ExpectAlive();

  const auto log = game->Log();
  const LogRecord shown = log[static_cast<std::size_t>(IndexOf(log, "popup_shown"))];
  EXPECT_LT(shown.t, won->t) << "the popup came after the game";
  int pairsMeanwhile = 0;
  int emptiedSoonAfter = 0;
  int clickedAfterShown = 0;  // made once it showed: the guard's to keep
  int onTheirWay = 0;         // made before it showed, and taken by it
  for (const LogRecord& r : log) {
    pairsMeanwhile += r.event == "pair" && r.t > shown.t && r.t < gone->t;
    emptiedSoonAfter += r.event == "no_tile" && r.t >= gone->t && r.t < gone->t + 1000;
    if (r.event == "popup_click")
      ++(r.Number("sent", r.t) >= shown.t ? clickedAfterShown : onTheirWay);
  }
  EXPECT_EQ(clickedAfterShown, 0) << "clicks into the popup";
  // A click already on its way when it showed is lost into it, and the pairs clicked ahead of
  // its answer may be refused: that is a lost click's cost, not a stale picture's.
  if (onTheirWay == 0) {
    EXPECT_EQ(CountEvents(log, "refused"), 0);
    EXPECT_EQ(CountEvents(log, "no_tile"), 0);
  }
  std::printf(
      "[ figures  ] game's own popup: %d clicks into it made after it showed, %d on their way; "
      "%d pairs while it showed, %d refused, %d clicks on emptied places in the second after it "
      "went, %zu pairs, %.2f s deal to win\n",
      clickedAfterShown, onTheirWay, pairsMeanwhile, CountEvents(log, "refused"), emptiedSoonAfter,
      PairsIn(log).size(),
      double(won->t - log[static_cast<std::size_t>(IndexOf(log, "deal"))].t) / 1000.0);
}

TEST_F(FaultsAgainstGame, GameMinimisedDuringARunTakesNoFurtherClick) {
  // Another program's window lies under the game, where the clicks would land once the game
  // is out of the way.
  StandInWindow under(StandInAt(L"e2e under the game", {460, 330, 1260, 930}));
  ASSERT_TRUE(under.Up());
  ASSERT_NO_FATAL_FAILURE(StartInPlay({"--layout=clearable", "--seed=73", "--pos=460,330"}));
  const auto gameWindow = reinterpret_cast<HWND>(game->Window());
  ASSERT_TRUE(WaitUntil([&] { return ::WindowFromPoint({860, 630}) == gameWindow; }, 5000));
  lanxi.SetChecked("防止断链", false);
  // A slow pace: the game is minimised right after a pair, well before the next tick.
  ASSERT_TRUE(lanxi.SetPace("1000"));
  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes(kRunStarted, kStartTimeoutMs));
  ASSERT_TRUE(
      game->WaitUntil([](const auto& log) { return PairsIn(log).size() >= 2; }, kRunTimeoutMs));

  ::ShowWindow(gameWindow, SW_MINIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(gameWindow) != FALSE; }, kStartTimeoutMs));
  const std::size_t minimised = game->Log().size();
  ASSERT_TRUE(lanxi.CaptionBecomes("游戏窗口已最小化", kStartTimeoutMs)) << lanxi.Caption();
  ExpectAlive();
  const auto log = game->Log();
  EXPECT_EQ(ClicksIn(std::vector<LogRecord>(log.begin() + minimised, log.end())), 0);
  EXPECT_TRUE(under.Clicks().empty()) << "clicks under the game:" << Describe(under.Clicks());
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
  // A stopped run stays stopped until the next F4: the stop's caption stays to be seen (with
  // 防止断链 the re-press may replace it within milliseconds).
  lanxi.SetChecked("防止断链", false);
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
  // The next run reads the new place.
  PressAndReleaseKey(VK_F4);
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
  // The confirmation shows 5 s after the reshuffle control's click: the player is closed while
  // it waits for it (2 s before it would click the control again).
  ASSERT_NO_FATAL_FAILURE(
      StartInPlay({"--layout=nopair", "--seed=5", "--pos=460,330", "--confirm-delay-ms=5000"}));
  ASSERT_TRUE(lanxi.SetPace("50"));
  TextRecorder captions(lanxi.window, 10);
  ASSERT_TRUE(lanxi.SwitchAutoPlay(true));
  ASSERT_TRUE(game->WaitForEvent("reshuffle_asked", kRunTimeoutMs)) << lanxi.Caption();

  const std::int64_t closed = LogClockMs();
  CloseByCloseBox(lanxi.window);
  // The player's own part: its window goes at once. Ending the process is mostly Wine's: about
  // 2 s on a quiet machine, more beside busy loops.
  EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(lanxi.window); }, kStartTimeoutMs));
  const std::int64_t windowGone = LogClockMs();
  const std::optional<DWORD> exitCode = lanxi.program->WaitForExit(kProcessEndTimeoutMs);
  ASSERT_TRUE(exitCode.has_value())
      << "still running " << kProcessEndTimeoutMs << " ms after WM_CLOSE";
  EXPECT_EQ(*exitCode, 0u);
  const std::int64_t ended = LogClockMs();
  EXPECT_FALSE(CrashHandlerRunning()) << "a crash handler came up";
  // Nothing more reached the game: the reshuffle control once, and no click after it.
  const auto log = game->Log();
  EXPECT_EQ(CountEvents(log, "reshuffle_asked"), 1) << Describe(captions.Entries());
  EXPECT_EQ(CountEvents(log, "reshuffle"), 0);
  for (const LogRecord& r : log) {
    if (r.event == "ignored" || r.event == "confirm_unseen" || r.event == "selected") {
      ADD_FAILURE() << r.event << " at " << r.t - closed << " ms after WM_CLOSE";
    }
  }
  std::printf(
      "[ figures  ] lanxi.exe's window gone %.2f s and the process ended %.2f s after "
      "WM_CLOSE in the reshuffle wait\n",
      double(windowGone - closed) / 1000.0, double(ended - closed) / 1000.0);
}

}  // namespace
}  // namespace lanxi::e2e
