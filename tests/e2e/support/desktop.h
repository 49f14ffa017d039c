// Looking at and working the windows of other processes as a user would: find a window by
// its title, read its title and child controls, press keys, click controls.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lanxi::e2e {

// Polls until the predicate holds or timeoutMs has passed, serving this thread's messages;
// a pollMs of 1 times when it came to hold to within about a millisecond.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs = 50);

// A visible or hidden top-level window with exactly this title (of that process, if given).
HWND FindTopLevel(const std::wstring& title, DWORD processId = 0);
HWND WaitForWindow(const std::wstring& title, int timeoutMs, DWORD processId = 0);

// A window's text, asked of its own thread (WM_GETTEXT works across processes), as UTF-8.
std::string WindowText(HWND window);
// The text the system keeps for a window, as UTF-8, read without a message to the window's
// thread: a caption can be watched while that thread is busy, and the read costs no wait.
std::string StoredWindowText(HWND window);

struct ChildControl {
  HWND hwnd = nullptr;
  int id = 0;
  std::wstring className;
  std::string text;  // UTF-8
  RECT place{};      // in the parent's client coordinates
  DWORD style = 0;
  bool enabled = false;
};

// Every direct child of the window, in the window's own (z-)order.
std::vector<ChildControl> ChildControls(HWND parent);
// The first child of that class whose text is exactly this (UTF-8).
std::optional<ChildControl> FindChild(HWND parent, const std::wstring& className,
                                      const std::string& text);
std::optional<ChildControl> FindChildAt(HWND parent, const std::wstring& className,
                                        const RECT& place);

// Clicks a button or check box the way its keyboard or mouse click would (BM_CLICK, posted):
// works for controls outside the visible area too.
void ClickControl(HWND control);
// A real left click at a screen point through the global input stream.
void ClickAt(POINT screen);
// A key press and release (SendInput), e.g. VK_F4, into the global input stream.
void PressAndReleaseKey(WORD virtualKey);
// Types text into the window with the keyboard focus (SendInput of Unicode characters).
void TypeText(const std::wstring& text);
// The user's own hand: moves the pointer to the screen point through the X server's test
// extension (xdotool, a Unix program that Wine starts from a Z: path), which Wine takes as
// hardware input, where SendInput's is marked injected. Wine reports the move to low-level
// hooks only while the pointer is over one of its windows. Returns once the pointer is there;
// false when it did not get there.
bool MoveRealPointer(POINT screen);
// Whether the tests run under Wine. On Windows no test can move the pointer as a hand does: every
// program's input is marked injected, as the player's own is. The tests of the user's hand skip.
bool UnderWine();

LRESULT SendTo(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// As the close box does (WM_CLOSE, posted).
void CloseByCloseBox(HWND window);

}  // namespace lanxi::e2e
