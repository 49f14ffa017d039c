// practice_demo.exe FOLDER: the player at work. Starts the practice game on a board that the
// player's pair order clears completely and lanxi.exe beside it, sets the pace to 1 ms with
// 按钮3, presses F4 and waits until the board is cleared; saves a screenshot before and after
// into FOLDER, prints one summary line and ends both programs. Exit code 0 when cleared.
// clang-format off
#include <windows.h>
// clang-format on

#include <cstdio>
#include <string>

#include "tests/e2e/support/desktop.h"
#include "tests/e2e/support/practice_game.h"
#include "tests/e2e/support/programs.h"
#include "tests/e2e/support/screenshot.h"

namespace lanxi::e2e {
namespace {

constexpr int kStartTimeoutMs = 30000;
constexpr int kClearTimeoutMs = 300000;

std::int64_t NowMs() {
  LARGE_INTEGER frequency, now;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&now);
  return now.QuadPart / (frequency.QuadPart / 1000);  // the game's log clock
}

int Fail(const char* what) {
  std::printf("demo: %s\n", what);
  return 1;
}

int RunDemo(const std::wstring& folder) {
  ::CreateDirectoryW(folder.c_str(), nullptr);
  std::string error;
  // The won screen stays up, so the last screenshot shows the cleared board.
  auto game = PracticeGame::Launch({"--layout=clearable", "--start=play", "--won-delay=3600000"},
                                   &error, kStartTimeoutMs);
  if (!game) return Fail(error.c_str());
  if (!game->WaitForEvent("deal", kStartTimeoutMs)) return Fail("the game dealt no board");

  auto lanxi = Program::Launch(ProgramPath(L"lanxi.exe"));
  if (!lanxi) return Fail("lanxi.exe did not start");
  const HWND window = WaitForWindow(L"澜犀连连看", kStartTimeoutMs, lanxi->id());
  const HWND notice = WaitForWindow(L"2秒后阅读完毕自动消失", kStartTimeoutMs, lanxi->id());
  if (!window) return Fail("lanxi.exe showed no window");
  if (notice) WaitUntil([&] { return !::IsWindow(notice); }, kStartTimeoutMs);

  const auto instant = FindChild(window, L"Button", "秒杀");
  if (!instant) return Fail("no 秒杀 button");
  ClickControl(instant->hwnd);
  WaitUntil(
      [&] {
        const auto pace = FindChildAt(window, L"Edit", RECT{8, 37, 64, 56});
        return pace && pace->text == "1";
      },
      5000);
  ::Sleep(300);  // let both windows finish painting
  SaveScreenshotPng(nullptr, folder + L"\\before.png");

  const std::int64_t pressed = NowMs();
  PressAndReleaseKey(VK_F4);
  const auto won = game->WaitForEvent("won", kClearTimeoutMs);
  ::Sleep(500);
  SaveScreenshotPng(nullptr, folder + L"\\after.png");

  const auto log = game->Log();
  std::printf("demo: %d pairs removed, %d refused pairs, %.2f seconds%s\n",
              CountEvents(log, "pair"), CountEvents(log, "refused"),
              won ? double(won->t - pressed) / 1000.0 : -1.0,
              won ? "" : " (the board was not cleared)");
  lanxi->Kill();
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
