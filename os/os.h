// The one seam between the program and the operating system.
//
// Everything above this interface (game, board, input, player) is portable and
// is tested natively against a fake of it (tests/fake); os_win.cpp is the Win32 side.
// Texts cross the seam as UTF-8; the Win32 side converts them to UTF-16 and uses the W API.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace lanxi {

// A window handle as a number; 0 is "no window".
using WindowHandle = std::uintptr_t;

// A rectangle in screen pixels, as GetWindowRect fills it.
struct ScreenRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct ScreenPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// Mouse button event flags, the values of MOUSEEVENTF_*.
namespace mouse_flag {
inline constexpr std::uint32_t kLeftDown = 0x0002;
inline constexpr std::uint32_t kLeftUp = 0x0004;
inline constexpr std::uint32_t kRightDown = 0x0008;
inline constexpr std::uint32_t kRightUp = 0x0010;
inline constexpr std::uint32_t kMiddleDown = 0x0020;
inline constexpr std::uint32_t kMiddleUp = 0x0040;
}  // namespace mouse_flag

// A wall-clock time in the user's time zone, as the system's clock shows it.
struct LocalTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// How a window meets display scaling: its DPI awareness in words ("unaware", "system",
// "per-monitor", "per-monitor v2", "unaware, GDI-scaled"; empty when the system cannot say),
// the DPI it is drawn at and the DPI of the monitor it is on (0 when unknown).
struct WindowDpi {
  std::string awareness;
  std::uint32_t windowDpi = 0;
  std::uint32_t monitorDpi = 0;
};

struct ProcessEntry {
  std::uint32_t id = 0;
  std::string exeName;  // image file name, UTF-8
};

// Reads small areas of a window again and again (the screen probes). Keeps whatever
// device contexts and bitmaps it needs between calls; used by one thread.
class AreaReader {
 public:
  virtual ~AreaReader() = default;
  // The area (x, y, width, height), counted from the window's outer top-left corner
  // (window 0: the primary screen's top-left corner), as 24-bit BMP bytes in the layout
  // of a window snapshot. Empty when the area does not lie wholly inside the window's
  // outer rectangle (the screen for window 0), the window is gone, or capture fails.
  virtual Bytes Read(WindowHandle window, int x, int y, int width, int height) = 0;
  // The calls to the system (those that leave the process or enter its kernel) that the reads
  // have made so far, for the bench; 0 where nobody counts them.
  virtual std::uint64_t SystemCalls() const { return 0; }
};

// A window of the program's own that shows marks over another program's window: topmost,
// never activated and transparent to the mouse, so every click goes to the window beneath.
// Only the marks' rectangles are drawn; everything else shows what lies under it. Used by one
// thread, the one that made it.
class MarksOverlay {
 public:
  virtual ~MarksOverlay() = default;
  // Shows these rectangles (screen pixels, in the calling thread's DPI awareness) in the
  // frame colour, and the path rectangles in the path colour; hidden when both are empty.
  // area: where marks may lie while the window under them stays put. The overlay spans it, so
  // that new marks never move the window: a moved window would show its old marks shifted
  // until it has painted the new ones.
  virtual void Show(const ScreenRect& area, std::span<const ScreenRect> frames,
                    std::span<const ScreenRect> path) = 0;
  virtual void Hide() = 0;
};

// The system's timer resolution and what this program asks of it, in 100-nanosecond steps (0:
// unknown, or nothing asked), with the system's answers to the last ask in words (e.g.
// "timeBeginPeriod 0; power throttling opt-out 1"), for the diagnosis.
struct ClockFacts {
  std::int64_t inForce = 0;  // the resolution the system's clock runs at now
  std::int64_t asked = 0;    // what this program asks for now
  std::string answers;
};

// How another process's integrity level stands to this program's.
enum class PeerIntegrity {
  kUnknown,    // no levels (older Windows, Wine), or the call failed for a reason of its own
  kNotHigher,  // the same or lower: input reaches it
  kHigher,     // higher, or its token cannot be opened at all: input would be dropped
};

class Os {
 public:
  virtual ~Os() = default;

  // --- Windows -------------------------------------------------------------------------
  // A top-level window with exactly this title (UTF-8), or 0.
  virtual WindowHandle FindTopLevelWindow(std::string_view title) = 0;
  virtual bool IsWindow(WindowHandle window) = 0;
  virtual bool GetWindowRect(WindowHandle window, ScreenRect* rect) = 0;
  // Screen position of the client-area point *point of the window.
  virtual bool ClientToScreen(WindowHandle window, ScreenPoint* point) = 0;
  // The top-level window that a click at the point would reach (WindowFromPoint's window,
  // then its root), or 0 when there is none.
  virtual WindowHandle RootWindowAt(ScreenPoint point) = 0;
  // The id of the process that made the window; 0 when it names no window.
  virtual std::uint32_t WindowProcessId(WindowHandle window) = 0;
  virtual bool IsWindowVisible(WindowHandle window) = 0;
  virtual bool IsMinimized(WindowHandle window) = 0;
  // Whether the process that made the window runs at a higher integrity level than this
  // program (a game run as administrator): Windows then drops this program's synthesized input
  // to it without a word. kUnknown where the system has no such levels or cannot say.
  virtual PeerIntegrity WindowIntegrity(WindowHandle /*window*/) { return PeerIntegrity::kUnknown; }
  // The outer rectangles of the shown, not minimised top-level windows above this one in the
  // z-order: only under them can a point of the window show another. nullopt when that cannot
  // be told (then every point has to be asked with RootWindowAt), and for a hidden or
  // minimised window.
  virtual std::optional<std::vector<ScreenRect>> WindowRectsAbove(WindowHandle /*window*/) {
    return std::nullopt;
  }

  // --- Pictures ------------------------------------------------------------------------
  // The window's whole outer rectangle (window 0: the primary screen) as 24-bit bottom-up
  // BMP file bytes; empty for a handle that is not a window or when capture fails.
  virtual Bytes SnapshotWindow(WindowHandle window) = 0;
  virtual std::unique_ptr<AreaReader> NewAreaReader() = 0;
  // The hint's marks; null where the system cannot show them. Made on the thread that uses it.
  virtual std::unique_ptr<MarksOverlay> NewMarksOverlay() { return nullptr; }
  // The window's whole outer rectangle as the window draws it for the system (PrintWindow with
  // PW_RENDERFULLCONTENT), right while other windows cover it: BMP bytes as SnapshotWindow's.
  // Empty when the system cannot print it. A window that does not draw itself for printing
  // gives a picture that shows nothing (all black, say).
  virtual Bytes PrintWindowPicture(WindowHandle /*window*/) { return {}; }

  // --- Input ---------------------------------------------------------------------------
  virtual void SetCursorPos(ScreenPoint point) = 0;
  // Mouse button events (mouse_flag values) sent as one batch into the global input stream.
  // With a point, every event carries that absolute screen position; without one, the
  // events act wherever the cursor is. Returns how many of the events the system took into
  // its input stream: fewer than were sent when something blocks them (e.g. the window
  // under the cursor belongs to a program that runs with higher rights).
  virtual std::size_t SendMouseButtons(std::span<const std::uint32_t> flags,
                                       std::optional<ScreenPoint> at) = 0;
  // Mouse messages posted to the window's queue, with no pointer move and nothing through the
  // system's input: a move, then one message per event (mouse_flag values), each at the screen
  // point turned into the client coordinates of the deepest child of the window under it. Only
  // the window itself or one of its children of the same process ever gets them. Returns how many
  // of the events were posted: none for a point outside the window's outer rectangle.
  virtual std::size_t PostMouseButtons(WindowHandle /*window*/, ScreenPoint /*point*/,
                                       std::span<const std::uint32_t> /*flags*/) {
    return 0;
  }
  // One key-down (never a key-up) of a virtual key, with its scan code and the current
  // tick count filled in as the system's keyboard input record wants them.
  virtual void SendKeyDown(std::uint16_t virtualKey, bool extended) = 0;
  // The matching key-up, so that no key is left logically held.
  virtual void SendKeyUp(std::uint16_t virtualKey, bool extended) = 0;
  // Give the keyboard focus to a window of another thread (attach input, focus, detach).
  virtual void FocusWindow(WindowHandle window) = 0;
  virtual std::uint32_t DoubleClickTime() = 0;

  // --- Processes -----------------------------------------------------------------------
  // Every process in the system's order; nullopt when the process list cannot be taken.
  virtual std::optional<std::vector<ProcessEntry>> ListProcesses() = 0;
  // Ask the system to remove as many pages as it can from this program's working set.
  virtual void TrimWorkingSet() = 0;

  // --- Display scaling --------------------------------------------------------------------
  // The calling thread takes the DPI awareness of the window (an old game is DPI-unaware), so
  // that its rectangles, pictures and points are the window's own pixels and the system maps
  // them to the screen. Gives what RestoreDpiContext needs to undo it; 0 when nothing changed
  // (window 0, a gone window, a system without per-thread awareness).
  virtual std::uintptr_t EnterDpiContextOf(WindowHandle /*window*/) { return 0; }
  virtual void RestoreDpiContext(std::uintptr_t /*previous*/) {}

  // --- About the system (for the diagnostics a player sends) -------------------------------
  // The Windows version and build in words, e.g. "Windows 10.0 build 19045"; empty when unknown.
  virtual std::string SystemVersion() { return {}; }
  virtual WindowDpi DpiFactsOf(WindowHandle /*window*/) { return {}; }
  virtual LocalTime LocalNow() { return {}; }

  // --- The system's clock ----------------------------------------------------------------
  // Timers and waits end on the system's clock interrupt, 15.625 ms by default on Windows;
  // a process gets a finer clock only while it asks for one itself. While holds are taken
  // (FineClockHold, any thread) this program asks for a 1 ms clock and opts out of the power
  // throttling that would deny it or slow the program; the last hold's release gives both back.
  // Without a hold nothing is asked.
  virtual void HoldFineClock() {}
  virtual void ReleaseFineClock() {}
  virtual ClockFacts ClockFactsNow() { return {}; }

  // --- Time and waits ------------------------------------------------------------------
  // Milliseconds since the system started (GetTickCount).
  virtual std::uint32_t TickCount() = 0;
  // A monotonic clock in microseconds, for measuring.
  virtual std::int64_t NowMicros() = 0;
  // A plain sleep: the calling thread serves no window messages meanwhile.
  virtual void Sleep(int milliseconds) = 0;
  // A plain sleep until NowMicros reaches the deadline, ending as close after it as the system
  // allows (here: whole milliseconds, rounded up).
  virtual void SleepUntilMicros(std::int64_t deadline) {
    const std::int64_t rest = deadline - NowMicros();
    if (rest > 0) Sleep(static_cast<int>((rest + 999) / 1000));
  }
  // Waits a relative time in 100-nanosecond steps while serving the calling thread's
  // window messages. Returns false when it ended early because a shut-down was requested.
  virtual bool PumpingWait(std::int64_t hundredNanoseconds) = 0;
  // Makes every wait in progress, and every later one, end at once.
  virtual void RequestShutdown() = 0;
  virtual bool ShutdownRequested() = 0;
};

}  // namespace lanxi
