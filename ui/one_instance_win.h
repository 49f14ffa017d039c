// One lanxi.exe a session: the first start holds a named mutex in the session's namespace; a
// second start finds the first's control window, hands it its option switches over
// WM_COPYDATA, brings it forward and ends. A start given a settings file of its own
// (LANXI_SETTINGS_FILE, the tests') is one player among the starts given that same file, so
// that a test's program left running never takes another test's start. The decision and the
// hand-over's text are the portable control/start_switches.*; this is the Win32 around them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "control/start_switches.h"
#include "os/win_handles.h"

namespace lanxi {

// The control window's class, by which a second start finds the first's window.
inline constexpr wchar_t kControlWindowClassName[] = L"LanxiControlWindow";
// WM_COPYDATA's tag of a hand-over, and the class of the message-only window that sends it.
inline constexpr ULONG_PTR kHandOverTag = 0x4C58484F;  // "LXHO"
inline constexpr wchar_t kHandOverSenderClassName[] = L"LanxiHandOver";

// The window property that marks the player's control window with its lock's tag.
inline constexpr wchar_t kInstanceProperty[] = L"LanxiPlayer";

// The session's one-instance mutex, taken as the program starts and held to its end.
class InstanceLock {
 public:
  // scope: empty for the player's session, else the settings file the start was given.
  explicit InstanceLock(const std::wstring& scope = L"");
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  // Whether this start holds the mutex: no other lanxi.exe runs in the session.
  bool Held() const { return held_; }
  // Waits up to timeoutMs for the first to let the mutex go (it ended); true once held.
  bool WaitToHold(int timeoutMs);
  // What marks the control windows of this lock's players (never 0).
  std::uintptr_t tag() const { return tag_; }
  // Marks the player's control window, once it exists, so that a second start finds it.
  void MarkPlayerWindow(HWND window) const;

 private:
  std::uintptr_t tag_ = 1;
  UniqueHandle mutex_;
  bool held_ = false;
};

// The second start's part: waits up to timeoutMs for the first's control window (it may be
// starting) or for the first to end (then lock becomes held and false is returned, so that
// this start runs as the player); hands the switches over, lets the first take the foreground
// and gives true. False too when neither came in time.
bool HandOverToFirst(InstanceLock& lock, const StartSwitches& switches, HINSTANCE instance,
                     int timeoutMs);

// The first's part: the switches of a WM_COPYDATA (wParam, lParam) that window received, when it
// is a hand-over: from a window of the sender's class in another process, with the tag, at most
// kHandOverMaxBytes, known switches only. Anything else is none.
std::optional<StartSwitches> ReceivedHandOver(HWND window, WPARAM wParam, LPARAM lParam);

// The window restored if minimised, shown and brought to the foreground.
void BringForward(HWND window);

}  // namespace lanxi
