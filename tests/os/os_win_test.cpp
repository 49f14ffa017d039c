// The Win32 seam against real windows, run under Wine on a private display.
#include "os/os_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/little_endian.h"
#include "image/snapshot_bmp.h"
#include "os/fine_clock.h"
#include "tests/os/win_test_window.h"

namespace lanxi {
namespace {

using wintest::BmpPixel;
using wintest::TestWindow;

TEST(WinOsSnapshot, WindowSnapshotHasTheWindowsPixelsAndTheSnapshotLayout) {
  WinOs os;
  TestWindow window(100, 120, 100, 50);
  const Bytes bmp = os.SnapshotWindow(FromHwnd(window.hwnd()));
  ASSERT_EQ(bmp.size(), 54u + 300u * 50u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(ReadLe32(bmp, 2), bmp.size());
  EXPECT_EQ(ReadLe32(bmp, 6), 0u);
  EXPECT_EQ(ReadLe32(bmp, 10), 54u);
  EXPECT_EQ(ReadLe32(bmp, 14), 40u);
  EXPECT_EQ(ReadLe32(bmp, 18), 100u);  // width
  EXPECT_EQ(ReadLe32(bmp, 22), 50u);   // height, positive: bottom-up
  EXPECT_EQ(ReadLe16(bmp, 26), 1);
  EXPECT_EQ(ReadLe16(bmp, 28), 24);
  EXPECT_EQ(ReadLe32(bmp, 30), 0u);
  EXPECT_EQ(ReadLe32(bmp, 34), 300u * 50u);
  for (std::size_t at = 38; at < 54; ++at) EXPECT_EQ(bmp[at], 0) << "header byte " << at;

  EXPECT_EQ(BmpPixel(bmp, 0, 0), wintest::kTopColour);
  EXPECT_EQ(BmpPixel(bmp, 99, 24), wintest::kTopColour);
  EXPECT_EQ(BmpPixel(bmp, 0, 25), wintest::kBottomColour);
  EXPECT_EQ(BmpPixel(bmp, 99, 49), wintest::kBottomColour);
  EXPECT_EQ(BmpPixel(bmp, 3, 2), wintest::kMarkColour);
  EXPECT_EQ(BmpPixel(bmp, 4, 2), wintest::kTopColour);
}

TEST(WinOsSnapshot, HandleZeroIsTheWholeScreenAndAGoneWindowIsEmpty) {
  WinOs os;
  TestWindow window(300, 200, 40, 30);
  const Bytes screen = os.SnapshotWindow(0);
  const int width = ::GetSystemMetrics(SM_CXSCREEN);
  const int height = ::GetSystemMetrics(SM_CYSCREEN);
  ASSERT_EQ(screen.size(), 54u + static_cast<std::size_t>(SnapshotStride(width)) * height);
  EXPECT_EQ(ReadLe32(screen, 18), static_cast<std::uint32_t>(width));
  EXPECT_EQ(ReadLe32(screen, 22), static_cast<std::uint32_t>(height));
  EXPECT_EQ(BmpPixel(screen, 303, 202), wintest::kMarkColour);
  EXPECT_EQ(BmpPixel(screen, 339, 229), wintest::kBottomColour);

  const WindowHandle gone = FromHwnd(window.hwnd());
  window.Destroy();
  EXPECT_TRUE(os.SnapshotWindow(gone).empty());
  EXPECT_TRUE(os.SnapshotWindow(0x7FFF0).empty());  // never a window
}

// The bytes of the block (x, y, w, h) of a snapshot, cut in the snapshot's own layout.
Bytes CutFromSnapshot(const Bytes& bmp, int x, int y, int w, int h) {
  std::vector<std::uint32_t> colours;
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) colours.push_back(BmpPixel(bmp, xx, yy));
  return MakeSnapshotBmpFromColours(w, h, colours);
}

// A window of this process answers PrintWindow's WM_PRINTCLIENT (another program's window
// under Wine does not: its print is black).
TEST(WinOsSnapshot, APrintedWindowHasTheSnapshotsPixelsAndLayoutAndWindowZeroNone) {
  WinOs os;
  TestWindow window(100, 120, 100, 50);
  const Bytes printed = os.PrintWindowPicture(FromHwnd(window.hwnd()));
  ASSERT_EQ(printed.size(), 54u + 300u * 50u);
  EXPECT_TRUE(std::equal(printed.begin(), printed.begin() + 54,
                         os.SnapshotWindow(FromHwnd(window.hwnd())).begin()));
  EXPECT_EQ(BmpPixel(printed, 0, 0), wintest::kTopColour);
  EXPECT_EQ(BmpPixel(printed, 99, 49), wintest::kBottomColour);
  EXPECT_EQ(BmpPixel(printed, 3, 2), wintest::kMarkColour);
  EXPECT_TRUE(os.PrintWindowPicture(0).empty());
  const WindowHandle gone = FromHwnd(window.hwnd());
  window.Destroy();
  EXPECT_TRUE(os.PrintWindowPicture(gone).empty());
}

TEST(WinOsAreaReader, GivesTheSnapshotsPixelsAndNothingForAreasNotWhollyInside) {
  WinOs os;
  TestWindow window(100, 120, 100, 50);
  const WindowHandle h = FromHwnd(window.hwnd());
  const Bytes whole = os.SnapshotWindow(h);
  auto reader = os.NewAreaReader();
  struct Area {
    int x, y, w, h;
  };
  // Across the colour boundary and the mark, each corner, a large area (grows the buffer),
  // then a small one again (reuses it).
  std::uint64_t calls = 0;  // after the first read
  for (const Area a : {Area{1, 1, 4, 3}, Area{7, 22, 5, 6}, Area{0, 0, 1, 1}, Area{97, 48, 3, 2},
                       Area{0, 0, 100, 50}, Area{3, 2, 3, 2}}) {
    EXPECT_EQ(reader->Read(h, a.x, a.y, a.w, a.h), CutFromSnapshot(whole, a.x, a.y, a.w, a.h))
        << a.x << "," << a.y << " " << a.w << "x" << a.h;
    if (calls == 0) calls = reader->SystemCalls();
  }
  // Each read after the first makes one call to the system, the copy: the window's size and DC
  // are kept (looked at again after a quarter of a second, two calls more, once at most here).
  EXPECT_GE(reader->SystemCalls() - calls, 5u);
  EXPECT_LE(reader->SystemCalls() - calls, 7u);
  for (const Area a : {Area{98, 0, 3, 2}, Area{0, 49, 1, 2}, Area{-1, 0, 2, 2}, Area{0, -1, 2, 2},
                       Area{0, 0, 0, 1}, Area{0, 0, 1, 0}, Area{0x7FFFFFF0, 0, 0x20, 1}}) {
    EXPECT_TRUE(reader->Read(h, a.x, a.y, a.w, a.h).empty())
        << a.x << "," << a.y << " " << a.w << "x" << a.h;
  }
  // Window 0 reads the screen: the window's mark at its screen place.
  EXPECT_EQ(reader->Read(0, 103, 122, 1, 1),
            MakeSnapshotBmpFromColours(1, 1, std::vector<std::uint32_t>{wintest::kMarkColour}));
  EXPECT_TRUE(reader->Read(0, ::GetSystemMetrics(SM_CXSCREEN) - 1, 0, 2, 1).empty());
  window.Destroy();
  EXPECT_TRUE(reader->Read(h, 0, 0, 1, 1).empty());
}

TEST(WinOsAreaReader, FollowsTheWindowItIsAskedAboutAcrossMovesAndDestruction) {
  // Windows of different heights change colour at different lines, so a read from the wrong
  // window, or from a moved window's old place, shows.
  WinOs os;
  auto reader = os.NewAreaReader();
  auto expectReadsLikeItsSnapshot = [&](HWND hwnd, const char* what) {
    const WindowHandle h = FromHwnd(hwnd);
    const Bytes whole = os.SnapshotWindow(h);
    for (int y : {2, 30, 35, 45}) {
      EXPECT_EQ(reader->Read(h, 3, y, 2, 2), CutFromSnapshot(whole, 3, y, 2, 2))
          << what << ", line " << y;
    }
  };
  TestWindow a(100, 120, 100, 50);
  TestWindow b(300, 120, 100, 80);
  expectReadsLikeItsSnapshot(a.hwnd(), "a");
  expectReadsLikeItsSnapshot(b.hwnd(), "b");
  expectReadsLikeItsSnapshot(a.hwnd(), "a again");
  ::SetWindowPos(a.hwnd(), nullptr, 150, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  TestWindow::Pump(200);
  expectReadsLikeItsSnapshot(a.hwnd(), "a moved");
  const WindowHandle gone = FromHwnd(a.hwnd());
  a.Destroy();
  EXPECT_TRUE(reader->Read(gone, 3, 2, 2, 2).empty());
  TestWindow c(100, 120, 100, 60);
  expectReadsLikeItsSnapshot(c.hwnd(), "a window made after a's end");
  EXPECT_TRUE(reader->Read(gone, 3, 2, 2, 2).empty());
}

// What the system answers the fine clock's asks (printed: under Wine they are not Windows'),
// and that the program asks only while a hold is taken.
TEST(WinOsClock, TheFineClockIsAskedWhileHeldAndGivenBackAfterTheLastHold) {
  WinOs os;
  const ClockFacts idle = os.ClockFactsNow();
  EXPECT_EQ(idle.asked, 0);
  EXPECT_TRUE(idle.answers.empty());
  ClockFacts held;
  {
    const FineClockHold one(os);
    const FineClockHold two(os);
    held = os.ClockFactsNow();
  }
  const ClockFacts after = os.ClockFactsNow();
  constexpr DWORD kHighResolution = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
  UniqueHandle timer(::CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS));
  const DWORD timerError = timer ? 0 : ::GetLastError();
  std::printf(
      "[ figures  ] resolution idle %lld, held %lld, after %lld (100 ns); %s; "
      "high-resolution timer %s (error %lu)\n",
      static_cast<long long>(idle.inForce), static_cast<long long>(held.inForce),
      static_cast<long long>(after.inForce), held.answers.c_str(), timer ? "made" : "refused",
      static_cast<unsigned long>(timerError));
  EXPECT_EQ(held.asked, 10000);
  EXPECT_NE(held.answers.find("timeBeginPeriod(1) 0;"), std::string::npos) << held.answers;
  EXPECT_EQ(after.asked, 0);
}

TEST(WinOsAreaReader, CostOfAProbeAgainstAWholeWindowSnapshot) {
  WinOs os;
  TestWindow window(50, 50, 800, 600);  // about the game window's size
  const WindowHandle h = FromHwnd(window.hwnd());
  auto reader = os.NewAreaReader();
  constexpr int kSnapshots = 10;
  constexpr int kProbes = 400;
  std::int64_t start = os.NowMicros();
  std::size_t sink = 0;
  for (int i = 0; i < kSnapshots; ++i) sink += os.SnapshotWindow(h).size();
  const double snapshotMicros = double(os.NowMicros() - start) / kSnapshots;
  start = os.NowMicros();
  for (int i = 0; i < kProbes; ++i) sink += reader->Read(h, 451 + i % 2, 577, 4, 4).size();
  const double probeMicros = double(os.NowMicros() - start) / kProbes;
  std::printf("[ figures  ] 800x600 window snapshot %.0f us, 4x4 area read %.1f us (%.4f of it)\n",
              snapshotMicros, probeMicros, probeMicros / snapshotMicros);
  EXPECT_EQ(sink, kSnapshots * (54u + 2400u * 600u) + kProbes * (54u + 12u * 4u));
}

TEST(WinOsInput, ButtonEventsWithAPointLandOnThatExactPixel) {
  WinOs os;
  TestWindow window(200, 150, 300, 200);
  const std::uint32_t click[] = {mouse_flag::kLeftDown, mouse_flag::kLeftUp};
  const POINT targets[] = {{0, 0}, {1, 1}, {30, 15}, {157, 99}, {299, 199}};
  for (const POINT t : targets) {
    window.recorded().clicks.clear();
    EXPECT_EQ(os.SendMouseButtons(click, ScreenPoint{200 + t.x, 150 + t.y}), 2u);
    // Up to 10 s: a busy machine delivers input late.
    for (int i = 0; i < 1000 && window.recorded().clicks.empty(); ++i) os.PumpingWait(100'000);
    ASSERT_EQ(window.recorded().clicks.size(), 1u) << t.x << "," << t.y;
    EXPECT_EQ(window.recorded().clicks[0].x, t.x);
    EXPECT_EQ(window.recorded().clicks[0].y, t.y);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 200 + t.x);
    EXPECT_EQ(cursor.y, 150 + t.y);
  }
}

TEST(WinOsInput, PostedClicksGoToTheDeepestChildAtItsOwnPointAndLeaveThePointerAlone) {
  WinOs os;
  wintest::Recorded childRecorded;  // outlives the child, which goes with its parent
  TestWindow window(200, 150, 300, 200);
  const HWND child =
      ::CreateWindowExW(0, L"LanxiSeamTestWindow", L"", WS_CHILD | WS_VISIBLE, 100, 50, 80, 60,
                        window.hwnd(), nullptr, ::GetModuleHandleW(nullptr), &childRecorded);
  ASSERT_TRUE(child);
  POINT before{};
  ::GetCursorPos(&before);
  const std::uint32_t click[] = {mouse_flag::kLeftDown, mouse_flag::kLeftUp};
  const WindowHandle top = FromHwnd(window.hwnd());
  EXPECT_EQ(os.PostMouseButtons(top, ScreenPoint{200 + 130, 150 + 70}, click), 2u);  // the child
  EXPECT_EQ(os.PostMouseButtons(top, ScreenPoint{200 + 10, 150 + 20}, click), 2u);   // beside it
  EXPECT_EQ(os.PostMouseButtons(top, ScreenPoint{200 + 300, 150}, click), 0u);  // off the window
  TestWindow::Pump(200);

  ASSERT_EQ(childRecorded.clicks.size(), 1u);
  EXPECT_EQ(childRecorded.clicks[0].x, 30);
  EXPECT_EQ(childRecorded.clicks[0].y, 20);
  ASSERT_EQ(window.recorded().clicks.size(), 1u);
  EXPECT_EQ(window.recorded().clicks[0].x, 10);
  EXPECT_EQ(window.recorded().clicks[0].y, 20);
  // A move first, then the press and the release.
  std::vector<UINT> mouse;
  for (const UINT m : childRecorded.messages)
    if (m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP) mouse.push_back(m);
  EXPECT_EQ(mouse, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  POINT after{};
  ::GetCursorPos(&after);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  window.Destroy();
}

TEST(WinOsInput, NormalisedCoordinatesMapBackToEveryPixel) {
  struct Screen {
    int origin, extent;
  };
  for (const Screen s : {Screen{0, 1280}, Screen{0, 1024}, Screen{-1920, 3840}, Screen{0, 1},
                         Screen{0, 7681}, Screen{100, 333}}) {
    for (int p = s.origin; p < s.origin + s.extent; ++p) {
      const int d = NormalizedAbsoluteCoordinate(p, s.origin, s.extent);
      ASSERT_GE(d, 0);
      ASSERT_LE(d, 65535);
      ASSERT_EQ(s.origin + std::int64_t{d} * s.extent / 65536, p) << s.extent << " px " << p;
    }
    EXPECT_EQ(NormalizedAbsoluteCoordinate(s.origin - 50, s.origin, s.extent), 0);
    EXPECT_EQ(s.origin + std::int64_t{NormalizedAbsoluteCoordinate(s.origin + s.extent + 9,
                                                                   s.origin, s.extent)} *
                             s.extent / 65536,
              s.origin + s.extent - 1);
  }
}

TEST(WinOsInput, KeyDownOfF4FiresTheHotkeyOfAWindow) {
  WinOs os;
  TestWindow window(10, 10, 20, 20);
  ASSERT_TRUE(::RegisterHotKey(window.hwnd(), 33001, 0, VK_F4));
  os.SendKeyDown(VK_F4, false);
  for (int i = 0; i < 1000 && window.recorded().hotkeys.empty(); ++i) os.PumpingWait(100'000);
  ::UnregisterHotKey(window.hwnd(), 33001);
  ASSERT_EQ(window.recorded().hotkeys.size(), 1u);
  EXPECT_EQ(window.recorded().hotkeys[0], 33001u);
  // Let go of the key so later tests start from a released F4.
  INPUT up{};
  up.type = INPUT_KEYBOARD;
  up.ki.wVk = VK_F4;
  up.ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(1, &up, sizeof(up));
}

TEST(WinOsInput, FocusGoesToAWindowOfAnotherThread) {
  WinOs os;
  HWND edit = nullptr;
  DWORD threadId = 0;
  HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread owner([&] {
    threadId = ::GetCurrentThreadId();
    HWND frame = ::CreateWindowExW(0, L"STATIC", L"focus test", WS_POPUP | WS_VISIBLE, 400, 400,
                                   120, 60, nullptr, nullptr, nullptr, nullptr);
    edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, frame, nullptr,
                             nullptr, nullptr);
    ::SetEvent(ready);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::DestroyWindow(frame);
  });
  ::WaitForSingleObject(ready, 5000);
  ASSERT_NE(edit, nullptr);
  os.FocusWindow(FromHwnd(edit));
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  for (int i = 0; i < 500; ++i) {
    if (::GetGUIThreadInfo(threadId, &info) && info.hwndFocus == edit) break;
    os.PumpingWait(200'000);
  }
  EXPECT_EQ(info.hwndFocus, edit);
  ::PostThreadMessageW(threadId, WM_QUIT, 0, 0);
  owner.join();
  ::CloseHandle(ready);
}

TEST(WinOsProcesses, TheListHoldsThisProcessUnderItsImageName) {
  WinOs os;
  const auto list = os.ListProcesses();
  ASSERT_TRUE(list.has_value());
  bool found = false;
  for (const ProcessEntry& p : *list) {
    if (p.id == ::GetCurrentProcessId()) {
      found = true;
      EXPECT_EQ(p.exeName, "lanxi_win_tests.exe");
    }
  }
  EXPECT_TRUE(found);
}

TEST(WinOsWait, ServesPostedMessagesAndTimersAndLastsItsTime) {
  WinOs os;
  TestWindow window(10, 10, 20, 20);
  window.recorded().messages.clear();
  ::PostMessageW(window.hwnd(), WM_APP + 7, 0, 0);
  ::SetTimer(window.hwnd(), 1, 20, nullptr);
  const std::int64_t start = os.NowMicros();
  EXPECT_TRUE(os.PumpingWait(1'500'000));  // 150 ms
  const std::int64_t elapsed = os.NowMicros() - start;
  const auto& seen = window.recorded().messages;
  EXPECT_NE(std::find(seen.begin(), seen.end(), WM_APP + 7), seen.end());
  EXPECT_GE(elapsed, 140'000);  // it ends when its timer fires, not on the first message
  // The window's timer ticks inside such waits (a busy machine may hold it back a while).
  for (int i = 0; i < 60 && window.recorded().timerTicks < 2; ++i) os.PumpingWait(1'500'000);
  ::KillTimer(window.hwnd(), 1);
  EXPECT_GE(window.recorded().timerTicks, 2);
}

TEST(WinOsWait, LeavesAQuitMessageQueuedAndStillWaits) {
  WinOs os;
  TestWindow window(10, 10, 20, 20);
  window.recorded().messages.clear();
  ::PostQuitMessage(3);
  ::PostMessageW(window.hwnd(), WM_APP + 8, 0, 0);
  const std::int64_t start = os.NowMicros();
  EXPECT_TRUE(os.PumpingWait(500'000));
  EXPECT_GE(os.NowMicros() - start, 45'000);
  const auto& seen = window.recorded().messages;
  EXPECT_NE(std::find(seen.begin(), seen.end(), WM_APP + 8), seen.end());
  MSG msg;
  ASSERT_TRUE(::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST(WinOsWait, WithoutAUsableTimerTheWaitStillLastsItsTimeAndEnds) {
  WinOs os;
  // No timer at all, and a handle that names nothing (the wait itself fails).
  for (HANDLE timer : {HANDLE{nullptr}, reinterpret_cast<HANDLE>(std::uintptr_t{0x7FF0})}) {
    const std::int64_t start = os.NowMicros();
    EXPECT_TRUE(os.WaitServingMessages(timer, start + 120'000));
    const std::int64_t elapsed = os.NowMicros() - start;
    EXPECT_GE(elapsed, 115'000);
    EXPECT_LT(elapsed, 10'000'000);
  }
  os.RequestShutdown();
  EXPECT_FALSE(os.WaitServingMessages(nullptr, os.NowMicros() + 60'000'000));
}

TEST(WinOsWait, AShutdownRequestEndsAWaitInProgressAndEveryLaterOne) {
  WinOs os;
  std::thread requester([&] {
    ::Sleep(100);
    os.RequestShutdown();
  });
  const std::int64_t start = os.NowMicros();
  EXPECT_FALSE(os.PumpingWait(600'000'000));  // a minute, cut short
  requester.join();
  EXPECT_LT(os.NowMicros() - start, 30'000'000);
  EXPECT_TRUE(os.ShutdownRequested());
  EXPECT_FALSE(os.PumpingWait(10'000'000));
}

TEST(WinOsWindows, FindsATopLevelWindowByItsUnicodeTitle) {
  WinOs os;
  TestWindow window(10, 10, 20, 20);
  ::SetWindowTextW(window.hwnd(), L"QQ游戏 - 连连看角色版");
  EXPECT_EQ(os.FindTopLevelWindow("QQ游戏 - 连连看角色版"), FromHwnd(window.hwnd()));
  EXPECT_EQ(os.FindTopLevelWindow("QQ游戏 - 连连看"), 0u);
  ScreenRect rect;
  ASSERT_TRUE(os.GetWindowRect(FromHwnd(window.hwnd()), &rect));
  EXPECT_EQ(rect, (ScreenRect{10, 10, 30, 30}));
  ScreenPoint p{5, 6};
  ASSERT_TRUE(os.ClientToScreen(FromHwnd(window.hwnd()), &p));
  EXPECT_EQ(p, (ScreenPoint{15, 16}));
  const WindowHandle gone = FromHwnd(window.hwnd());
  window.Destroy();
  EXPECT_FALSE(os.GetWindowRect(gone, &rect));
  EXPECT_FALSE(os.IsWindow(gone));
}

TEST(WinOsWindows, TheWindowsAboveOneAreTheShownOnesHigherInTheZOrder) {
  WinOs os;
  TestWindow lower(300, 200, 200, 150);
  TestWindow upper(350, 250, 60, 40);  // made later: above the first
  TestWindow hidden(320, 220, 30, 30);
  ::ShowWindow(hidden.hwnd(), SW_HIDE);
  TestWindow::Pump(100);
  const auto above = os.WindowRectsAbove(FromHwnd(lower.hwnd()));
  ASSERT_TRUE(above.has_value());
  EXPECT_NE(std::find(above->begin(), above->end(), ScreenRect{350, 250, 410, 290}), above->end());
  EXPECT_EQ(std::find(above->begin(), above->end(), ScreenRect{320, 220, 350, 250}), above->end())
      << "a hidden window counted";
  const auto aboveUpper = os.WindowRectsAbove(FromHwnd(upper.hwnd()));
  ASSERT_TRUE(aboveUpper.has_value());
  EXPECT_EQ(std::find(aboveUpper->begin(), aboveUpper->end(), ScreenRect{300, 200, 500, 350}),
            aboveUpper->end());
  // A minimised window, or one reaching off the screen, is asked about point by point.
  ::ShowWindow(lower.hwnd(), SW_MINIMIZE);
  TestWindow::Pump(100);
  EXPECT_FALSE(os.WindowRectsAbove(FromHwnd(lower.hwnd())).has_value());
  ::SetWindowPos(upper.hwnd(), nullptr, -30, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  TestWindow::Pump(100);
  EXPECT_FALSE(os.WindowRectsAbove(FromHwnd(upper.hwnd())).has_value());
}

TEST(WinOsWindows, TheWindowAtAPointIsTheTopLevelOneWithItsProcessAndShowState) {
  WinOs os;
  TestWindow window(400, 300, 120, 80);
  // A child control: a click on it reaches the child, whose root is the test window.
  const HWND child =
      ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, 40, 30, window.hwnd(),
                        nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(child, nullptr);
  TestWindow::Pump(100);
  const WindowHandle top = FromHwnd(window.hwnd());
  EXPECT_EQ(os.RootWindowAt({420, 320}), top);  // over the child
  EXPECT_EQ(os.RootWindowAt({510, 370}), top);
  EXPECT_NE(os.RootWindowAt({399, 299}), top);
  EXPECT_EQ(os.WindowProcessId(top), ::GetCurrentProcessId());
  EXPECT_TRUE(os.IsWindowVisible(top));
  EXPECT_FALSE(os.IsMinimized(top));

  ::ShowWindow(window.hwnd(), SW_MINIMIZE);
  TestWindow::Pump(100);
  EXPECT_TRUE(os.IsMinimized(top));
  EXPECT_NE(os.RootWindowAt({510, 370}), top);
  ::ShowWindow(window.hwnd(), SW_HIDE);
  TestWindow::Pump(100);
  EXPECT_FALSE(os.IsWindowVisible(top));

  window.Destroy();
  EXPECT_EQ(os.WindowProcessId(top), 0u);
  EXPECT_FALSE(os.IsWindowVisible(top));
  EXPECT_FALSE(os.IsMinimized(top));
}

}  // namespace
}  // namespace lanxi
