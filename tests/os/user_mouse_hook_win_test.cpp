#include "os/user_mouse_hook_win.h"

#include <gtest/gtest.h>

#include <string>

#include "os/event_loop_win.h"
#include "os/os_win.h"
#include "tests/os/win_test_window.h"

namespace lanxi {
namespace {

using wintest::TestWindow;

MSLLHOOKSTRUCT Event(LONG x, LONG y, DWORD flags) {
  MSLLHOOKSTRUCT e{};
  e.pt = {x, y};
  e.flags = flags;
  return e;
}

TEST(UserMouseHook, TellsTheUsersMouseFromTheProgramsOwnInput) {
  OwnCursorMoves own;
  own.Record({40, 50}, 10'000);
  struct Case {
    const char* what;
    WPARAM message;
    MSLLHOOKSTRUCT event;
    DWORD now;
    bool user;
  };
  const Case cases[] = {
      {"a move elsewhere", WM_MOUSEMOVE, Event(43, 50, 0), 10'100, true},
      {"a move onto the point set", WM_MOUSEMOVE, Event(40, 50, 0), 10'100, false},
      {"the same point later on", WM_MOUSEMOVE, Event(40, 50, 0), 11'500, true},
      {"an injected move", WM_MOUSEMOVE, Event(7, 7, LLMHF_INJECTED), 10'100, false},
      {"an injected press", WM_LBUTTONDOWN, Event(7, 7, LLMHF_INJECTED), 10'100, false},
      {"a press from a lower level", WM_LBUTTONDOWN, Event(7, 7, LLMHF_LOWER_IL_INJECTED), 0,
       false},
      {"a left press", WM_LBUTTONDOWN, Event(40, 50, 0), 10'100, true},
      {"a right press", WM_RBUTTONDOWN, Event(1, 1, 0), 0, true},
      {"a wheel turn", WM_MOUSEWHEEL, Event(1, 1, 0), 0, true},
      {"a release alone", WM_LBUTTONUP, Event(1, 1, 0), 0, false},
  };
  const POINT previous{900, 900};
  for (const Case& c : cases)
    EXPECT_EQ(IsUserMouseInput(c.message, c.event, own, c.now, previous), c.user) << c.what;
  // A window that comes up under the pointer brings a move to where it already was.
  EXPECT_FALSE(IsUserMouseInput(WM_MOUSEMOVE, Event(900, 900, 0), own, 0, previous));
  EXPECT_TRUE(IsUserMouseInput(WM_LBUTTONDOWN, Event(900, 900, 0), own, 0, previous));
}

// Under Wine a polled look right after a warp can see the pointer where it stood before the
// warp, for one look: that point is kept as the program's own as well.
TEST(UserMouseHook, APointTheProgramWarpedAwayFromIsItsOwnForAWhile) {
  WinOs os;
  TestWindow window(200, 150, 500, 400);  // Wine follows the pointer over its own windows only
  ::SetCursorPos(321, 234);
  POINT at{};
  for (int i = 0; i < 1000 && !(::GetCursorPos(&at) && at.x == 321 && at.y == 234); ++i)
    os.PumpingWait(100'000);
  ASSERT_EQ(at.x, 321);
  os.SetCursorPos({555, 444});
  const DWORD now = ::GetTickCount();
  EXPECT_TRUE(os.ownCursorMoves().IsOwn({321, 234}, now));
  EXPECT_TRUE(os.ownCursorMoves().IsOwn({555, 444}, now));
  EXPECT_FALSE(os.ownCursorMoves().IsOwn({400, 300}, now));
}

constexpr UserMouseHook::Source kSources[] = {UserMouseHook::Source::kLowLevelHook,
                                              UserMouseHook::Source::kCursorPolling};

const char* Name(UserMouseHook::Source source) {
  return source == UserMouseHook::Source::kLowLevelHook ? "hook" : "polling";
}

// The program's own warps and clicks reach the hook (flags 0 for the warp, the injected flag for
// the clicks), or move the polled cursor, and are never reported as the user's.
TEST(UserMouseHook, TheProgramsOwnWarpsAndClicksAreNotTheUsers) {
  for (const UserMouseHook::Source source : kSources) {
    SCOPED_TRACE(Name(source));
    WinOs os;
    WinEventLoop loop;
    TestWindow window(200, 150, 300, 200);
    int reports = 0;
    UserMouseHook hook(
        loop, os.ownCursorMoves(), [&](const HandSeen&) { ++reports; }, source);
    ASSERT_TRUE(hook.installed());
    const std::uint32_t click[] = {mouse_flag::kLeftDown, mouse_flag::kLeftUp};
    for (const ScreenPoint p :
         {ScreenPoint{250, 180}, ScreenPoint{420, 300}, ScreenPoint{210, 330}}) {
      window.recorded().clicks.clear();
      os.SetCursorPos(p);
      os.SendMouseButtons(click, p);
      for (int i = 0; i < 1000 && window.recorded().clicks.empty(); ++i) os.PumpingWait(100'000);
      ASSERT_EQ(window.recorded().clicks.size(), 1u);
    }
    os.PumpingWait(2'000'000);  // late echoes of the warps come within this
    EXPECT_GT(hook.eventsSeen(), 0) << "it saw nothing: it would see no user either";
    EXPECT_EQ(reports, 0);
  }
}

// The X server's own pointer motion (xdotool, started by Wine from its Unix path), which Wine
// hands on as hardware input, is the user's.
TEST(UserMouseHook, TheRealPointerIsTheUsers) {
  for (const UserMouseHook::Source source : kSources) {
    SCOPED_TRACE(Name(source));
    WinOs os;
    WinEventLoop loop;
    TestWindow window(200, 150, 300, 200);  // Wine reports motion over its own windows only
    int reports = 0;
    HandSeen seen;
    UserMouseHook hook(
        loop, os.ownCursorMoves(),
        [&](const HandSeen& s) {
          if (reports++ == 0) seen = s;
        },
        source);
    os.SetCursorPos({230, 170});
    // A place of its own for each round: a move to where the pointer is would be no move.
    const int x = source == UserMouseHook::Source::kLowLevelHook ? 380 : 360;
    std::wstring command = L"xdotool mousemove " + std::to_wstring(x) + L" 260";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(::CreateProcessW(L"Z:\\usr\\bin\\xdotool", command.data(), nullptr, nullptr, FALSE,
                                 0, nullptr, nullptr, &startup, &info))
        << "xdotool (tools/install-deps.sh) could not be started";
    // Wine hands back no usable handle of a Unix program: the report is what is awaited.
    if (info.hThread) ::CloseHandle(info.hThread);
    if (info.hProcess) ::CloseHandle(info.hProcess);
    for (int i = 0; i < 50 && reports == 0; ++i) os.PumpingWait(1'000'000);
    ASSERT_GE(reports, 1);
    // The report names the pointer's new place, away from the program's own points.
    EXPECT_EQ(seen.point, (ScreenPoint{x, 260}));
    EXPECT_FALSE(seen.pressed);
    EXPECT_GT(seen.nearestOwn.distancePx, OwnCursorMoves::kNearPx);
    EXPECT_GE(seen.nearestOwn.agoMs, 0);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, x);
    EXPECT_EQ(cursor.y, 260);
  }
}

TEST(UserMouseHook, UnderWineTheCursorIsPolled) {
  // These tests run under Wine; elsewhere the hook is the way.
  EXPECT_EQ(MouseWatchForThisSystem(), UserMouseHook::Source::kCursorPolling);
}

}  // namespace
}  // namespace lanxi
