// The user's hand on the mouse: a low-level mouse hook on the event-loop thread that tells the
// user's own moves and button presses from this program's synthesized input, and reports them.
#pragma once

#include <windows.h>

#include <functional>

#include "os/event_loop.h"
#include "os/own_cursor_moves.h"

namespace lanxi {

// One at a time. The system calls the hook on the thread that installed it, through that
// thread's message loop, and skips (or drops) a hook that does not answer within
// LowLevelHooksTimeout: the hook itself only looks at the event and, at most once until the
// report has run, posts it to the event loop.
class UserMouseHook {
 public:
  // Installs the hook on the calling thread, the event-loop thread. onUserInput runs there,
  // as posted work, after real input of the user.
  UserMouseHook(EventLoop& loop, const OwnCursorMoves& ownMoves, std::function<void()> onUserInput);
  ~UserMouseHook();
  UserMouseHook(const UserMouseHook&) = delete;
  UserMouseHook& operator=(const UserMouseHook&) = delete;

  bool installed() const { return hook_ != nullptr; }
  // Mouse events the hook was called for, the program's own among them (the figures).
  int eventsSeen() const { return eventsSeen_; }

 private:
  static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
  void Seen(WPARAM message, const MSLLHOOKSTRUCT& event);

  EventLoop& loop_;
  const OwnCursorMoves& ownMoves_;
  std::function<void()> onUserInput_;
  HHOOK hook_ = nullptr;
  bool reportPending_ = false;  // event-loop thread only
  int eventsSeen_ = 0;
};

// Whether a low-level mouse event is the user's: not injected (SendInput), and not a move onto
// a point this program put the cursor on within the last second (SetCursorPos comes back
// without the injected flag). Wheel turns count as the user's; the button releases and other
// events that follow a press do not on their own.
bool IsUserMouseInput(WPARAM message, const MSLLHOOKSTRUCT& event, const OwnCursorMoves& ownMoves,
                      DWORD nowTick);

}  // namespace lanxi
