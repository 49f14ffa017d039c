// The user's hand on the mouse: a low-level mouse hook that tells the user's own moves and
// button presses from this program's synthesized input, and reports them to the event loop.
// Under Wine it watches the cursor's position instead (see Source).
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

#include "os/event_loop.h"
#include "os/hand_seen.h"
#include "os/own_cursor_moves.h"

namespace lanxi {

// One at a time. The system calls a low-level hook through the message loop of the thread that
// installed it and holds the mouse input of the whole desk until it answers (up to
// LowLevelHooksTimeout, after which it skips the hook and may drop it). So the hook has a thread
// of its own that does nothing but serve it: the event-loop thread is often busy (captures,
// waits inside a click), and under Wine a hook there held every click the player sent from that
// same thread. The hook only looks at the event and, at most once until the report has run,
// posts it to the event loop.
class UserMouseHook {
 public:
  enum class Source {
    kLowLevelHook,
    // The cursor's position, looked at every kPollMs: it sees the user's moves, not a press
    // without a move. Under Wine a low-level hook on a busy machine held the player's own clicks
    // for a third of a second and let a press arrive at the cursor's previous place: clicks on
    // emptied places, measured, which the position does not cause.
    kCursorPolling,
  };
  static constexpr UINT kPollMs = 15;

  // Installs the hook (or starts watching) on a thread of its own; onUserInput runs on the
  // event-loop thread, as posted work, after real input of the user, with what was seen of it.
  UserMouseHook(EventLoop& loop, const OwnCursorMoves& ownMoves,
                std::function<void(const HandSeen&)> onUserInput,
                Source source = Source::kLowLevelHook);
  ~UserMouseHook();
  UserMouseHook(const UserMouseHook&) = delete;
  UserMouseHook& operator=(const UserMouseHook&) = delete;

  bool installed() const { return installed_; }
  // Mouse events the hook was called for, the program's own among them (the figures).
  int eventsSeen() const { return eventsSeen_.load(); }

 private:
  static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
  void Serve(std::atomic<int>* ready);
  void PollCursor();
  void Seen(WPARAM message, const MSLLHOOKSTRUCT& event);

  EventLoop& loop_;
  const OwnCursorMoves& ownMoves_;
  std::function<void(const HandSeen&)> onUserInput_;
  Source source_;
  bool installed_ = false;
  DWORD threadId_ = 0;
  std::thread thread_;
  std::atomic<bool> reportPending_{false};
  POINT last_{};  // where the last event seen put the pointer; the hook's thread only
  std::atomic<int> eventsSeen_{0};
};

// Whether a low-level mouse event is the user's: not injected (SendInput), and for a move, not
// onto a point this program put the cursor on within the last second (SetCursorPos comes back
// without the injected flag) nor onto `previous`, where the pointer already was (Wine reports
// one when a window comes up under the pointer). Wheel turns count as the user's; the button
// releases and other events that follow a press do not on their own.
bool IsUserMouseInput(WPARAM message, const MSLLHOOKSTRUCT& event, const OwnCursorMoves& ownMoves,
                      DWORD nowTick, POINT previous);

// The way to watch the user's hand on this system: polling under Wine, the hook elsewhere.
UserMouseHook::Source MouseWatchForThisSystem();

}  // namespace lanxi
