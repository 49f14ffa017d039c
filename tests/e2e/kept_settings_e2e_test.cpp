// lanxi.exe's memory of its player under Wine: a second start hands its switches to the one
// that runs and ends by itself (one control window, restored if it was minimised; --diagnose
// still works beside it), and every kept setting comes back at the next start; a damaged
// settings file starts with the defaults and says so.
#include <gtest/gtest.h>
// <windows.h> comes before its companions.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "os/win_text.h"
#include "state/kept_settings.h"
#include "tests/e2e/support/desktop.h"
#include "tests/e2e/support/lanxi_program.h"
#include "tests/e2e/support/programs.h"

namespace lanxi::e2e {
namespace {

constexpr int kWaitMs = 15000;  // generous: Wine on a shared machine
// The system menu's commands of the options, as the menu's items send them.
constexpr WPARAM kPlanBoardsCommand = 0x0110;
constexpr WPARAM kBackgroundModeCommand = 0x0120;
constexpr WPARAM kHintOnlyCommand = 0x0140;
const std::string kClicksInBackgroundLabel =
    "ps：后台模式已开，点击直接发给游戏窗口，鼠标仍归你用。";

// The top-level control windows of lanxi.exe, of any process.
int ControlWindows() {
  int count = 0;
  for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, L"LanxiControlWindow", nullptr));)
    ++count;
  return count;
}

// Read with every sharing, so that the program's replacement of the file is held up as little
// as the read can make it (it tries again when it is).
std::optional<std::string> FileText(const std::wstring& path) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string text(4096, '\0');
  DWORD got = 0;
  const bool read = ::ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr);
  ::CloseHandle(file);
  if (!read) return std::nullopt;
  text.resize(got);
  return text;
}

void WriteFile(const std::wstring& path, const std::string& text) {
  std::ofstream(std::filesystem::path(path), std::ios::binary) << text;
}

// The child controls that show the pace: 编辑框2 (typed into), 编辑框1 (read-only), the slider.
struct PaceShown {
  std::string milliseconds, seconds;
  LRESULT slider = -1;
};
PaceShown Pace(HWND window) {
  PaceShown p;
  for (const ChildControl& c : ChildControls(window)) {
    if (c.className == L"Edit" && !(c.style & ES_MULTILINE))
      (c.style & ES_READONLY ? p.seconds : p.milliseconds) = c.text;
    if (::lstrcmpiW(c.className.c_str(), TRACKBAR_CLASSW) == 0)
      p.slider = SendTo(c.hwnd, TBM_GETPOS);
  }
  return p;
}

RECT WindowPlace(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return r;
}

TEST(SecondStartE2e, HandsItsSwitchesToTheFirstAndEndsLeavingOneWindow) {
  LanxiProgram lanxi;
  ASSERT_TRUE(lanxi.Start()) << "lanxi.exe did not come up";
  ::ShowWindow(lanxi.window, SW_MINIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(lanxi.window) != FALSE; }, kWaitMs));

  const ULONGLONG started = ::GetTickCount64();
  std::optional<Program> second =
      LaunchLanxi(ProgramPath(L"lanxi.exe"), L"--background --plan", lanxi.settingsPath);
  ASSERT_TRUE(second);
  const std::optional<DWORD> exitCode = second->WaitForExit(kWaitMs);
  ASSERT_TRUE(exitCode.has_value()) << "the second start did not end by itself";
  std::printf("[ figures  ] the second start ended %.2f s after it was started\n",
              double(::GetTickCount64() - started) / 1000.0);
  EXPECT_EQ(*exitCode, 0u);
  EXPECT_EQ(ControlWindows(), 1);
  EXPECT_TRUE(lanxi.program->Running());

  // The first, brought back, has both options on and says where they came from.
  EXPECT_TRUE(WaitUntil([&] { return !::IsIconic(lanxi.window); }, kWaitMs)) << "still minimised";
  EXPECT_TRUE(WaitUntil(
      [&] { return lanxi.StatusPanel(1) == "再次启动已打开：整盘规划 · 后台模式"; }, kWaitMs))
      << lanxi.StatusPanel(1);
  EXPECT_TRUE(FindChild(lanxi.window, L"Static", kClicksInBackgroundLabel).has_value());

  // A diagnosis is no second player: it writes its folder and ends, the first runs on alone.
  std::optional<Program> diagnose =
      LaunchLanxi(ProgramPath(L"lanxi.exe"), L"--diagnose", FreshSettingsPath());
  ASSERT_TRUE(diagnose);
  const std::optional<DWORD> diagnosed = diagnose->WaitForExit(60000);
  ASSERT_TRUE(diagnosed.has_value()) << "lanxi.exe --diagnose did not end";
  EXPECT_EQ(*diagnosed, 0u);
  EXPECT_EQ(ControlWindows(), 1);

  // A plain second start only brings the window forward: the options stay as they are.
  std::optional<Program> plain = LaunchLanxi(ProgramPath(L"lanxi.exe"), L"", lanxi.settingsPath);
  ASSERT_TRUE(plain);
  const std::optional<DWORD> plainExit = plain->WaitForExit(kWaitMs);
  ASSERT_TRUE(plainExit.has_value());
  EXPECT_EQ(*plainExit, 0u);
  EXPECT_EQ(ControlWindows(), 1);
  EXPECT_EQ(lanxi.StatusPanel(1), "再次启动已打开：整盘规划 · 后台模式");

  // Switches are for the run: nothing was kept, as the player changed nothing.
  EXPECT_FALSE(FileText(lanxi.settingsPath).has_value());
  CloseByCloseBox(lanxi.window);
  EXPECT_TRUE(lanxi.program->WaitForExit(kProcessEndTimeoutMs).has_value());
}

TEST(KeptSettingsE2e, EverySettingComesBackAtTheNextStart) {
  LanxiProgram lanxi;
  ASSERT_TRUE(lanxi.Start()) << "lanxi.exe did not come up";
  ASSERT_TRUE(lanxi.SetPace("250"));
  lanxi.SetChecked("防止断链", false);
  lanxi.SetChecked("消完后自动停止", true);
  // 開啟隨機速度 warns in a box of its own, which the player closes.
  lanxi.SetChecked("開啟隨機速度", true);
  const HWND warning = WaitForWindow(L"信息：", kWaitMs, lanxi.program->id());
  ASSERT_NE(warning, nullptr) << "no warning box";
  ::PostMessageW(warning, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(warning); }, kWaitMs));
  for (WPARAM command : {kPlanBoardsCommand, kBackgroundModeCommand, kHintOnlyCommand})
    SendTo(lanxi.window, WM_SYSCOMMAND, command);
  // The end of the player's move, as the system tells the window after a drag.
  ::SetWindowPos(lanxi.window, nullptr, 310, 205, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendTo(lanxi.window, WM_EXITSIZEMOVE);

  KeptSettings expected;
  expected.pace = 250;
  expected.keepLinking = false;
  expected.randomPace = expected.stopWhenCleared = true;
  expected.planBoards = expected.backgroundMode = expected.hintOnly = true;
  expected.windowLeft = 310;
  expected.windowTop = 205;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto text = FileText(lanxi.settingsPath);
        return text && ReadKeptSettings(*text).settings == expected;
      },
      kWaitMs))
      << "kept: " << FileText(lanxi.settingsPath).value_or("(no file)");
  EXPECT_FALSE(FileText(lanxi.settingsPath + L".tmp").has_value()) << "a temporary file left";
  CloseByCloseBox(lanxi.window);
  ASSERT_TRUE(lanxi.program->WaitForExit(kProcessEndTimeoutMs).has_value());

  // The next start, with the same file.
  ASSERT_TRUE(lanxi.Start()) << "lanxi.exe did not come up again";
  const PaceShown pace = Pace(lanxi.window);
  EXPECT_EQ(pace.milliseconds, "250");
  EXPECT_EQ(pace.seconds, "0.25");
  EXPECT_EQ(pace.slider, 250);
  EXPECT_FALSE(lanxi.Checked("防止断链"));
  EXPECT_TRUE(lanxi.Checked("消完后自动停止"));
  EXPECT_TRUE(lanxi.Checked("開啟隨機速度"));
  EXPECT_EQ(lanxi.StatusPanel(1), "F4 开始/停止　整盘规划 · 后台模式 · 只提示");
  EXPECT_TRUE(FindChild(lanxi.window, L"Static", kClicksInBackgroundLabel).has_value());
  const RECT place = WindowPlace(lanxi.window);
  EXPECT_EQ(place.left, 310);
  EXPECT_EQ(place.top, 205);
  CloseByCloseBox(lanxi.window);
  ASSERT_TRUE(lanxi.program->WaitForExit(kProcessEndTimeoutMs).has_value());

  // A damaged file: what is wrong takes its default (a place on no screen, the designed one),
  // the status bar says so, and the program runs.
  WriteFile(lanxi.settingsPath,
            "pace=12\r\nkeep_linking=maybe\r\n\x01\x02garbage\r\nwindow=9000,9000\r\n");
  ASSERT_TRUE(lanxi.Start()) << "lanxi.exe did not come up with a damaged file";
  EXPECT_EQ(Pace(lanxi.window).milliseconds, "12");
  EXPECT_TRUE(lanxi.Checked("防止断链"));
  EXPECT_FALSE(lanxi.Checked("消完后自动停止"));
  EXPECT_EQ(lanxi.StatusPanel(1), "设置文件有误，已用默认值");
  const RECT designed = WindowPlace(lanxi.window);
  EXPECT_EQ(designed.left, 50);
  EXPECT_EQ(designed.top, 50);
  CloseByCloseBox(lanxi.window);
  ASSERT_TRUE(lanxi.program->WaitForExit(kProcessEndTimeoutMs).has_value());
  ::DeleteFileW(lanxi.settingsPath.c_str());
}

TEST(KeptSettingsE2e, SwitchesWinForTheirRunAndTheFileKeepsWhatThePlayerChose) {
  LanxiProgram lanxi;
  lanxi.settingsPath = FreshSettingsPath();
  KeptSettings onFile;
  onFile.pace = 400;
  WriteFile(lanxi.settingsPath, KeptSettingsText(onFile));
  ASSERT_TRUE(lanxi.Start(kLanxiStartTimeoutMs, L"--background"));
  EXPECT_TRUE(FindChild(lanxi.window, L"Static", kClicksInBackgroundLabel).has_value());
  EXPECT_EQ(Pace(lanxi.window).milliseconds, "400");
  lanxi.SetChecked("消完后自动停止", true);
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto text = FileText(lanxi.settingsPath);
        return text && ReadKeptSettings(*text).settings.stopWhenCleared;
      },
      kWaitMs))
      << "kept: " << FileText(lanxi.settingsPath).value_or("(no file)") << ", status bar "
      << lanxi.StatusPanel(1) << ", box checked " << lanxi.Checked("消完后自动停止");
  const KeptSettings kept = ReadKeptSettings(*FileText(lanxi.settingsPath)).settings;
  EXPECT_FALSE(kept.backgroundMode) << "--background is for its run";
  EXPECT_EQ(kept.pace, 400);
  CloseByCloseBox(lanxi.window);
  EXPECT_TRUE(lanxi.program->WaitForExit(kProcessEndTimeoutMs).has_value());
  ::DeleteFileW(lanxi.settingsPath.c_str());
}

}  // namespace
}  // namespace lanxi::e2e
