// The game window state shared by the event-loop thread and the automatic mode's worker:
// the game window's handle, its process id, its rectangle, the no-pair counter, how the player
// reaches the game (background mode or not), the counts of what the player has done to it and
// the flight recorder of its last events.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "os/dpi_scope.h"
#include "os/os.h"
#include "record/flight_recorder.h"

namespace lanxi {

// What the player has done to the game since the program started, for the diagnostics. Any
// thread adds; each count is read on its own.
struct PlayCounts {
  std::atomic<std::int32_t> runs{0};           // clearing runs started
  std::atomic<std::int32_t> pairs{0};          // pairs clicked
  std::atomic<std::int32_t> boardReads{0};     // every read of the whole board
  std::atomic<std::int32_t> f4Reads{0};        // of them, the reads of an F4 (the rest re-read)
  std::atomic<std::int32_t> blockedClicks{0};  // pairs kept from the game (covered, moved, ...)
  std::atomic<std::int32_t> reshuffles{0};     // reshuffles the automatic mode asked for
};

class GameWindowState {
 public:
  PlayCounts counts;
  // What the run, the automatic mode and the hint did and saw lately, for the diagnosis.
  FlightRecorder recorder;

  WindowHandle Window() const { return window_.load(); }
  void SetWindow(WindowHandle window) { window_.store(window); }

  std::uint32_t ProcessId() const { return processId_.load(); }
  void SetProcessId(std::uint32_t id) { processId_.store(id); }

  // The rectangle as one refresh left it: left and top never come from two refreshes.
  ScreenRect Rect() const {
    std::lock_guard lock(rectMutex_);
    return rect_;
  }
  // GetWindowRect of the game window into the shared rectangle; a failed call leaves the
  // rectangle as it was.
  void RefreshRect(Os& os) {
    ScreenRect fresh;
    const WindowHandle window = Window();
    DpiScope scope(os, window);  // in the game's own pixels, as its clicks are
    if (!os.GetWindowRect(window, &fresh)) return;
    std::lock_guard lock(rectMutex_);
    rect_ = fresh;
  }
  void SetRect(const ScreenRect& rect) {
    std::lock_guard lock(rectMutex_);
    rect_ = rect;
  }

  // 后台模式（不占用鼠标）: the player's clicks are posted to the game's window and its pictures
  // printed from it, instead of the pointer and the screen. The option as the user set it; a
  // clearing run takes it up at its next read of the board.
  bool BackgroundMode() const { return background_.load(); }
  void SetBackgroundMode(bool on) { background_.store(on); }

  // Ticks without a pair; the tick adds, the automatic mode sets and compares.
  std::int32_t NoPairCount() const { return noPairCount_.load(); }
  void AddNoPair() { noPairCount_.fetch_add(1); }
  void SetNoPairCount(std::int32_t value) { noPairCount_.store(value); }

 private:
  std::atomic<WindowHandle> window_{0};
  std::atomic<std::uint32_t> processId_{0};
  mutable std::mutex rectMutex_;
  ScreenRect rect_;
  std::atomic<std::int32_t> noPairCount_{0};
  std::atomic<bool> background_{false};
};

}  // namespace lanxi
