// lanxi.exe started under Wine and worked from outside: its window and controls, the notice
// box, F4 clearing runs (none without a game), the pace controls, the help window and a clean
// exit.
#include <gtest/gtest.h>
// <windows.h> comes before its companions.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/support/desktop.h"
#include "tests/e2e/support/lanxi_program.h"
#include "tests/e2e/support/practice_game.h"
#include "tests/e2e/support/programs.h"
#include "tests/e2e/support/screenshot.h"

namespace lanxi::e2e {
namespace {

const std::wstring kTitle = L"澜犀连连看";
const std::wstring kNoticeTitle = L"2秒后阅读完毕自动消失";
const std::wstring kHelpTitle = L"右键软件属性";
constexpr int kStartTimeoutMs = 20000;

struct Expected {
  const wchar_t* className;
  RECT place;
  const char* text;  // nullptr: not compared
};

// Every control of the window's definition that is a window of its own, at its place.
const Expected kExpectedControls[] = {
    {L"Button", {152, 57, 248, 81}, "開啟隨機速度"},
    {TRACKBAR_CLASSW, {1, 102, 177, 126}, nullptr},
    {L"Edit", {264, 0, 424, 206}, nullptr},
    {L"Button", {13, 186, 237, 210}, "点我查看消除时乱点如何100%解决"},
    {L"Button", {152, 32, 256, 56}, "防止断链"},
    {L"Static", {191, 104, 255, 120}, nullptr},  // "-1", then the period every 800 ms
    {STATUSCLASSNAMEW, {0, 206, 424, 226}, nullptr},
    {L"Static", {6, 62, 144, 110}, "ps：纯模拟点击无后台，如未出现无解的情况几本无敌！"},
    {L"Button", {128, 280, 208, 312}, ""},
    {L"Button", {200, 155, 256, 179}, "开始"},
    {L"Button", {152, 8, 256, 32}, "消完后自动停止"},
    {L"Button", {200, 124, 256, 148}, "秒杀"},
    {L"Static",
     {3, 126, 187, 186},
     "F4开始消，（如果要修改速度，请先停止消。）\r\n速度过快可能消得不完全，重新再点F4即可。"},
    {L"Edit", {8, 12, 64, 33}, "1"},
    {L"Static", {66, 12, 148, 60}, "秒消一对。\r\n\r\n毫秒消一对。"},
    {L"Edit", {8, 37, 64, 58}, "1000"},
    {L"Button", {984, 888, 1080, 920}, "测试"},
    {L"Static", {192, 288, 248, 320}, ""},
    {L"Button", {976, 840, 1088, 880}, "分析图块方阵"},
    {L"Button", {976, 792, 1088, 832}, "抓图到文件"},
};

// A started lanxi.exe whose window is up and whose start-up notice has closed by itself.
struct Running {
  std::optional<Program> program;
  HWND window = nullptr;
  double noticeSeconds = 0;
};

Running StartLanxi() {
  Running r;
  r.program = LaunchLanxi(ProgramPath(L"lanxi.exe"), L"", FreshSettingsPath());
  if (!r.program) {
    ADD_FAILURE() << "lanxi.exe did not start";
    return r;
  }
  r.window = WaitForWindow(kTitle, kStartTimeoutMs, r.program->id());
  EXPECT_NE(r.window, nullptr) << "no window titled 澜犀连连看";
  const HWND notice = WaitForWindow(kNoticeTitle, kStartTimeoutMs, r.program->id());
  EXPECT_NE(notice, nullptr) << "no start-up notice";
  if (notice) {
    const ULONGLONG shown = ::GetTickCount64();
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(notice); }, 10000))
        << "the notice did not close by itself";
    r.noticeSeconds = double(::GetTickCount64() - shown) / 1000.0;
  }
  return r;
}

HWND Child(HWND parent, const wchar_t* className, RECT place) {
  const auto c = FindChildAt(parent, className, place);
  return c ? c->hwnd : nullptr;
}

bool CaptionBecomes(HWND window, const std::string& caption, int timeoutMs = 10000) {
  return WaitUntil([&] { return WindowText(window) == caption; }, timeoutMs, 20);
}

TEST(LanxiProgram, WindowControlsNoticeF4RunsPaceAndCleanExit) {
  Running lanxi = StartLanxi();
  ASSERT_NE(lanxi.window, nullptr);
  const HWND w = lanxi.window;
  std::printf("[ figures  ] the start-up notice stayed %.2f s\n", lanxi.noticeSeconds);
  EXPECT_GE(lanxi.noticeSeconds, 1.5);

  // The window: title, designed place and size, fixed border, topmost, own task-bar button.
  EXPECT_EQ(WindowText(w), "澜犀连连看");
  RECT outer;
  ::GetWindowRect(w, &outer);
  EXPECT_EQ(outer.left, 50);
  EXPECT_EQ(outer.top, 50);
  EXPECT_EQ(outer.right - outer.left, 435);
  EXPECT_EQ(outer.bottom - outer.top, 264);
  const auto style = static_cast<DWORD>(::GetWindowLongW(w, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(::GetWindowLongW(w, GWL_EXSTYLE));
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), static_cast<DWORD>(WS_CAPTION | WS_SYSMENU));
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));

  // Every control at its place with its start text and state.
  EXPECT_EQ(ChildControls(w).size(), std::size(kExpectedControls));
  for (const Expected& e : kExpectedControls) {
    const auto c = FindChildAt(w, e.className, e.place);
    ASSERT_TRUE(c.has_value()) << "no control at " << e.place.left << "," << e.place.top;
    if (e.text) {
      EXPECT_EQ(c->text, e.text);
    }
    EXPECT_TRUE(c->enabled) << c->text;
  }
  const HWND randomPace = Child(w, L"Button", {152, 57, 248, 81});
  const HWND keepRunning = Child(w, L"Button", {152, 32, 256, 56});
  const HWND stopWhenDone = Child(w, L"Button", {152, 8, 256, 32});
  const HWND slider = Child(w, TRACKBAR_CLASSW, {1, 102, 177, 126});
  const HWND instant = Child(w, L"Button", {200, 124, 256, 148});
  const HWND seconds = Child(w, L"Edit", {8, 12, 64, 33});
  const HWND pace = Child(w, L"Edit", {8, 37, 64, 58});
  const HWND periodLabel = Child(w, L"Static", {191, 104, 255, 120});
  EXPECT_EQ(SendTo(randomPace, BM_GETCHECK), BST_UNCHECKED);
  EXPECT_EQ(SendTo(keepRunning, BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(SendTo(stopWhenDone, BM_GETCHECK), BST_UNCHECKED);
  EXPECT_EQ(SendTo(slider, TBM_GETPOS), 1000);
  EXPECT_EQ(SendTo(slider, TBM_GETRANGEMIN), 1);
  EXPECT_EQ(SendTo(slider, TBM_GETRANGEMAX), 1000);
  EXPECT_EQ(SendTo(pace, EM_GETLIMITTEXT), 4);
  EXPECT_TRUE(CaptionBecomes(periodLabel, "0", 3000)) << "时钟2 shows the clearing period";

  // Let F4 stop a run for good (else 时钟2 presses it again).
  ClickControl(keepRunning);
  EXPECT_TRUE(WaitUntil([&] { return SendTo(keepRunning, BM_GETCHECK) == BST_UNCHECKED; }, 5000));
  // Without a game F4 starts no run: there is nothing it may click.
  PressAndReleaseKey(VK_F4);
  EXPECT_TRUE(CaptionBecomes(w, "找不到游戏窗口")) << WindowText(w);
  EXPECT_TRUE(::IsWindowEnabled(instant));
  EXPECT_TRUE(CaptionBecomes(periodLabel, "0", 3000));

  // With the game in play, F4 starts and stops a run.
  std::string error;
  auto game = PracticeGame::Launch({"--layout=clearable", "--start=play", "--pos=460,330"}, &error);
  ASSERT_TRUE(game) << error;
  ASSERT_TRUE(game->WaitForEvent("deal", kStartTimeoutMs));
  PressAndReleaseKey(VK_F4);
  EXPECT_TRUE(CaptionBecomes(w, "已经开始自动点击")) << WindowText(w);
  EXPECT_FALSE(::IsWindowEnabled(instant));
  EXPECT_FALSE(::IsWindowEnabled(pace));
  EXPECT_FALSE(::IsWindowEnabled(slider));
  EXPECT_TRUE(CaptionBecomes(periodLabel, "1000", 3000));
  PressAndReleaseKey(VK_F4);
  EXPECT_TRUE(CaptionBecomes(w, "已结束当前点击")) << WindowText(w);
  EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(instant) != FALSE; }, 3000));
  EXPECT_TRUE(::IsWindowEnabled(pace));
  game.reset();  // the automatic mode below finds no game

  // 秒杀: the pace becomes 1 ms, shown in seconds and on the slider.
  ClickControl(instant);
  EXPECT_TRUE(CaptionBecomes(pace, "1", 5000));
  EXPECT_TRUE(CaptionBecomes(seconds, "0.001", 5000));
  EXPECT_TRUE(WaitUntil([&] { return SendTo(slider, TBM_GETPOS) == 1; }, 5000));

  // The slider moved by the user (its arrow key): the pace follows the thumb.
  ::PostMessageW(slider, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_TRUE(CaptionBecomes(pace, "2", 5000)) << WindowText(pace);
  EXPECT_TRUE(CaptionBecomes(seconds, "0.002", 5000)) << WindowText(seconds);

  // Typing into the pace box: digits only, four at most; the other controls follow.
  RECT box;
  ::GetWindowRect(pace, &box);
  ClickAt({(box.left + box.right) / 2, (box.top + box.bottom) / 2});
  const DWORD uiThread = ::GetWindowThreadProcessId(w, nullptr);
  ASSERT_TRUE(WaitUntil(
      [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        return ::GetGUIThreadInfo(uiThread, &info) && info.hwndFocus == pace;
      },
      5000));
  SendTo(pace, EM_SETSEL, 0, -1);
  TypeText(L"a25x007");
  EXPECT_TRUE(CaptionBecomes(pace, "2500", 5000)) << WindowText(pace);
  EXPECT_TRUE(CaptionBecomes(seconds, "2.5", 5000)) << WindowText(seconds);
  EXPECT_TRUE(WaitUntil([&] { return SendTo(slider, TBM_GETPOS) == 1000; }, 5000));
  SendTo(pace, EM_SETSEL, 0, -1);
  TypeText(L"-7");
  EXPECT_TRUE(CaptionBecomes(pace, "-7", 5000)) << WindowText(pace);
  EXPECT_TRUE(CaptionBecomes(seconds, "-0.007", 5000)) << WindowText(seconds);

  ASSERT_TRUE(SaveScreenshotPng(w, ArtifactsDirectory() + L"\\lanxi_window.png"));

  // 开始 switches the automatic mode on; with no game running its worker says so, from its
  // own thread, in the caption.
  const HWND autoPlay = Child(w, L"Button", {200, 155, 256, 179});
  ClickControl(autoPlay);
  EXPECT_TRUE(CaptionBecomes(autoPlay, "停止", 5000)) << WindowText(autoPlay);
  EXPECT_TRUE(CaptionBecomes(w, "未启动游戏", 10000)) << WindowText(w);

  // The close box ends the program cleanly, the automatic mode's worker included.
  CloseByCloseBox(w);
  const std::optional<DWORD> exitCode = lanxi.program->WaitForExit(kProcessEndTimeoutMs);
  ASSERT_TRUE(exitCode.has_value()) << "still running after its window was closed";
  EXPECT_EQ(*exitCode, 0u);
}

int CountTopLevel(const std::wstring& title, DWORD processId) {
  struct Count {
    const std::wstring* title;
    DWORD processId;
    int n;
  } count{&title, processId, 0};
  ::EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* c = reinterpret_cast<Count*>(param);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        wchar_t text[64] = {};
        ::GetWindowTextW(window, text, 64);
        if (owner == c->processId && *c->title == text) ++c->n;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count.n;
}

TEST(LanxiProgram, WarningBoxTestTimerAndAHelpWindowThatKeepsTheProgramAlive) {
  Running lanxi = StartLanxi();
  ASSERT_NE(lanxi.window, nullptr);

  // Checking 開啟隨機速度 shows the warning box; the mark stays.
  const HWND randomPace = Child(lanxi.window, L"Button", {152, 57, 248, 81});
  ClickControl(randomPace);
  const HWND warning = WaitForWindow(L"信息：", 10000, lanxi.program->id());
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(FindChild(warning, L"Static", "此功能开启后会随机消除速度，但不赞成你开启本功能！"));
  CloseByCloseBox(warning);
  EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(warning); }, 5000));
  EXPECT_EQ(SendTo(randomPace, BM_GETCHECK), BST_CHECKED);

  // The hidden 测试 button starts and stops the clearing timer; 时钟2 shows its period.
  const HWND testButton = Child(lanxi.window, L"Button", {984, 888, 1080, 920});
  const HWND periodLabel = Child(lanxi.window, L"Static", {191, 104, 255, 120});
  ClickControl(testButton);
  EXPECT_TRUE(CaptionBecomes(periodLabel, "1000", 3000)) << WindowText(periodLabel);
  ClickControl(testButton);
  EXPECT_TRUE(CaptionBecomes(periodLabel, "0", 3000)) << WindowText(periodLabel);

  const HWND help6 = Child(lanxi.window, L"Button", {13, 186, 237, 210});
  ASSERT_NE(help6, nullptr);
  ClickControl(help6);
  const HWND help = WaitForWindow(kHelpTitle, 10000, lanxi.program->id());
  ASSERT_NE(help, nullptr);
  RECT outer;
  ::GetWindowRect(help, &outer);
  EXPECT_EQ(outer.right - outer.left, 736);
  EXPECT_EQ(outer.bottom - outer.top, 652);
  EXPECT_EQ(outer.left, (::GetSystemMetrics(SM_CXSCREEN) - 736) / 2);
  EXPECT_EQ(outer.top, (::GetSystemMetrics(SM_CYSCREEN) - 652) / 2);
  const auto style = static_cast<DWORD>(::GetWindowLongW(help, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(::GetWindowLongW(help, GWL_EXSTYLE));
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & (WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_FALSE(exStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
  WaitUntil([] { return false; }, 500);  // let it paint
  ASSERT_TRUE(SaveScreenshotPng(help, ArtifactsDirectory() + L"\\help_window.png"));

  ClickControl(help6);  // a second click brings the same window forward
  WaitUntil([] { return false; }, 500);
  EXPECT_EQ(CountTopLevel(kHelpTitle, lanxi.program->id()), 1);

  CloseByCloseBox(lanxi.window);
  EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(lanxi.window); }, 5000));
  EXPECT_FALSE(lanxi.program->WaitForExit(1000).has_value()) << "ended with the help window open";
  CloseByCloseBox(help);
  const std::optional<DWORD> exitCode = lanxi.program->WaitForExit(kProcessEndTimeoutMs);
  ASSERT_TRUE(exitCode.has_value());
  EXPECT_EQ(*exitCode, 0u);
}

TEST(LanxiProgram, AClickOnTheOptionsPanelOpensTheSystemMenuWithTheOptions) {
  Running lanxi = StartLanxi();
  ASSERT_NE(lanxi.window, nullptr);
  const auto bar = FindChildAt(lanxi.window, STATUSCLASSNAMEW, {0, 206, 424, 226});
  ASSERT_TRUE(bar.has_value());
  auto openMenu = [&]() -> HWND {
    HWND found = nullptr;
    WaitUntil(
        [&] {
          found = FindWindowW(L"#32768", nullptr);
          return found && ::IsWindowVisible(found);
        },
        3000);
    return found && ::IsWindowVisible(found) ? found : nullptr;
  };
  // The first panel, the name, opens nothing.
  POINT name{bar->place.left + 60, (bar->place.top + bar->place.bottom) / 2};
  ::ClientToScreen(lanxi.window, &name);
  ClickAt(name);
  EXPECT_EQ(openMenu(), nullptr);

  POINT options{bar->place.left + 220, (bar->place.top + bar->place.bottom) / 2};
  ::ClientToScreen(lanxi.window, &options);
  ClickAt(options);
  const HWND popup = openMenu();
  ASSERT_NE(popup, nullptr) << "no menu opened";
  DWORD owner = 0;
  ::GetWindowThreadProcessId(popup, &owner);
  EXPECT_EQ(owner, lanxi.program->id());
  // The menu's last items are the program's: up three times from the end (保存诊断信息,
  // 只提示（不点击）) is 后台模式（不占用鼠标）,
  // which the label under the pace then tells of. (Wine's menus are its process's own, so the
  // test cannot read the menu's items from here: it counts on their order.)
  PressAndReleaseKey(VK_UP);
  PressAndReleaseKey(VK_UP);
  PressAndReleaseKey(VK_UP);
  PressAndReleaseKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(popup); }, 3000));
  const HWND label = Child(lanxi.window, L"Static", {6, 62, 144, 110});
  EXPECT_TRUE(WaitUntil(
      [&] { return WindowText(label) == "ps：后台模式已开，点击直接发给游戏窗口，鼠标仍归你用。"; },
      5000))
      << WindowText(label);
  lanxi.program->Kill();
}

}  // namespace
}  // namespace lanxi::e2e
