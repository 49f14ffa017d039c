// practice_demo.exe FOLDER: the automatic mode at work. Starts the practice game on its ready
// screen with a board that the player's pair order clears completely and lanxi.exe beside it,
// clicks 按钮4 ("开始") and waits until the automatic mode has started the game and won it;
// saves a screenshot before and after into FOLDER, prints one summary line and ends both
// programs. Exit code 0 when the game was won.
// clang-format off
#include <windows.h>
// clang-format on

#include <cstdio>
#include <string>

#include "tests/e2e/support/desktop.h"
#include "tests/e2e/support/lanxi_program.h"
#include "tests/e2e/support/practice_game.h"
#include "tests/e2e/support/programs.h"
#include "tests/e2e/support/screenshot.h"

namespace lanxi::e2e {
namespace {

constexpr int kStartTimeoutMs = 30000;
constexpr int kWinTimeoutMs = 300000;
// Fast, yet slow enough for the game to take every click as it comes: at 1 ms a pair the
// player's model runs ahead of the game under Wine, and the automatic mode then asks for a
// reshuffle before the game has caught up.
const char* const kPaceMs = "50";

int Fail(const char* what) {
  std::printf("demo: %s\n", what);
  return 1;
}

int RunDemo(const std::wstring& folder) {
  ::CreateDirectoryW(folder.c_str(), nullptr);
  std::string error;
  // The won screen stays up, so the last screenshot shows the cleared board.
  auto game = PracticeGame::Launch({"--layout=clearable", "--start=ready", "--won-delay=3600000"},
                                   &error, kStartTimeoutMs);
  if (!game) return Fail(error.c_str());
  if (!game->WaitForEvent("start", kStartTimeoutMs)) return Fail("the game did not start");

  LanxiProgram lanxi;
  if (!lanxi.Start(kStartTimeoutMs)) return Fail("lanxi.exe did not come up");
  if (!lanxi.SetPace(kPaceMs)) return Fail("the pace could not be set");
  WaitUntil([] { return false; }, 300);  // let both windows finish painting
  SaveScreenshotPng(nullptr, folder + L"\\before.png");

  if (!lanxi.SwitchAutoPlay(true)) return Fail("按钮4 did not switch the automatic mode on");
  const auto started = game->WaitForEvent("deal", kStartTimeoutMs);
  const auto won = started ? game->WaitForEvent("won", kWinTimeoutMs) : std::nullopt;
  // Once the worker has seen the game end, it says so and stops the clearing timer.
  if (won) lanxi.CaptionBecomes("游戏未进行", 10000);
  WaitUntil([] { return false; }, 500);
  SaveScreenshotPng(nullptr, folder + L"\\after.png");

  const auto log = game->Log();
  if (!won) {
    std::printf("demo: automatic mode: the game was %s (%d pairs removed, %d refused pairs)\n",
                started ? "not won" : "not started", CountEvents(log, "pair"),
                CountEvents(log, "refused"));
  } else {
    std::printf(
        "demo: automatic mode: %d pairs removed, %d refused pairs, %.2f seconds from the start "
        "click to the win\n",
        CountEvents(log, "pair"), CountEvents(log, "refused"),
        double(won->t - started->t) / 1000.0);
  }
  // The close box ends lanxi.exe, its worker included.
  CloseByCloseBox(lanxi.window);
  if (!lanxi.program->WaitForExit(10000)) lanxi.program->Kill();
  return won ? 0 : 1;
}

}  // namespace
}  // namespace lanxi::e2e

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::printf("usage: practice_demo.exe FOLDER\n");
    return 2;
  }
  return lanxi::e2e::RunDemo(argv[1]);
}
