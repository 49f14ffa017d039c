// A fake desktop for native tests: windows with pictures, a recorded input stream, a process
// list and simulated time (FakeClock). PumpingWait advances the clock and so runs whatever
// "event-loop" work falls due meanwhile; Sleep moves time without running anything.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "os/event_loop.h"
#include "os/fine_clock.h"
#include "os/os.h"
#include "tests/fake/fake_clock.h"

namespace lanxi::fake {

// A picture as 0x00BBGGRR colours, top line first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Picture() = default;
  Picture(int w, int h, std::uint32_t fill = 0)
      : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
  std::uint32_t& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
  void Fill(int x, int y, int w, int h, std::uint32_t colour);
  Bytes ToSnapshotBmp() const;
  Bitmap ToBitmap() const;  // the snapshot's bytes loaded
};

struct FakeWindow {
  std::string title;
  ScreenRect rect;              // outer rectangle on the screen
  ScreenPoint clientOrigin;     // screen position of the client area's origin
  Picture picture;              // what a snapshot shows (should match the rect's size)
  std::uint32_t processId = 0;  // 0: AddWindow gives it a process of its own
  bool visible = true;
  bool minimized = false;
  // An old program that knows nothing of display scaling: rect, clientOrigin and picture are
  // its own (96-DPI) pixels, and the screen shows it stretched by the monitor's scale.
  bool dpiUnaware = false;
  // How the window's process stands to the program's integrity level.
  PeerIntegrity integrity = PeerIntegrity::kNotHigher;
  // What the window draws when the system prints it; none: its picture. (Under Wine, another
  // process's window prints all black.)
  std::optional<Picture> printed = std::nullopt;
};

// One recorded input event.
struct InputEvent {
  // kPosted: mouse messages posted to a window's queue, not the system's input stream.
  enum Kind { kCursor, kButtons, kKeyDown, kFocus, kKeyUp, kPosted } kind = kCursor;
  std::int64_t atMicros = 0;
  ScreenPoint point;                 // kCursor: where to; kButtons, kPosted: the events' place
  bool hasPoint = false;             // kButtons: events carried a position
  std::vector<std::uint32_t> flags;  // kButtons, kPosted
  std::uint16_t virtualKey = 0;      // kKeyDown, kKeyUp
  bool extended = false;             // kKeyDown, kKeyUp
  WindowHandle window = 0;           // kFocus; kPosted: the window posted to
};

// A key-down or key-up record.
inline InputEvent KeyEvent(InputEvent::Kind kind, std::int64_t atMicros, std::uint16_t virtualKey,
                           bool extended) {
  InputEvent e;
  e.kind = kind;
  e.atMicros = atMicros;
  e.virtualKey = virtualKey;
  e.extended = extended;
  return e;
}

// What the program's marks overlay shows (NewMarksOverlay's windows all draw here).
struct FakeOverlay {
  bool shown = false;
  ScreenRect area;
  std::vector<ScreenRect> frames;
  std::vector<ScreenRect> path;
  int shows = 0;  // Show calls
};

class FakeOs : public Os {
 public:
  explicit FakeOs(FakeClock& clock) : clock_(clock) {}

  // --- set-up and inspection for tests ---
  // Handles count up from 0x100; a new window goes on top of the others.
  WindowHandle AddWindow(FakeWindow window);
  FakeWindow& Window(WindowHandle h) { return windows_.at(h); }
  void RemoveWindow(WindowHandle h);
  void BringToTop(WindowHandle h);
  // How many events of each button batch the system takes (none: all of them).
  std::optional<std::size_t> acceptedButtonEvents;
  Picture screen{1280, 1024, 0x00202020};  // the primary screen (window 0)
  std::optional<std::vector<ProcessEntry>> processes = std::vector<ProcessEntry>{};
  std::vector<InputEvent> input;
  int trimCount = 0;
  std::vector<std::int64_t> waits;  // every PumpingWait's argument (100 ns steps)
  int snapshotCount = 0;
  int printCount = 0;  // PrintWindowPicture calls
  int areaReadCount = 0;
  FakeOverlay overlay;
  std::int64_t areaReadMicros = 50;  // simulated cost of one area read
  // Whether due event-loop work runs during an area read (a worker's read), or time only
  // passes (a read made on the event-loop thread itself, which serves nothing meanwhile).
  bool areaReadsRunDueWork = true;
  std::uint32_t doubleClickTime = 500;
  // The monitor's scaling in percent. The program itself is per-monitor aware: outside a DPI
  // scope it sees an unaware window's rectangle, points and pixels stretched, and its cursor
  // points and recorded input are physical screen pixels.
  int scalePercent = 100;
  // False: EnterDpiContextOf changes nothing (as on a system without per-thread awareness).
  bool honourDpiScopes = true;
  int rootWindowQueries = 0;  // RootWindowAt calls
  int windowRectQueries = 0;  // GetWindowRect calls
  int dpiScopes = 0;          // EnterDpiContextOf calls
  std::string systemVersion = "Windows 10.0 build 19045";
  LocalTime localTime{2026, 12, 17, 9, 5, 3, 250};  // the wall clock at the fake clock's zero
  ScreenPoint cursor;
  // Called for each key-down (e.g. to post the hotkey handler) and each button batch, sent or
  // posted.
  std::function<void(std::uint16_t)> onKeyDown;
  std::function<void(const InputEvent&)> onButtons;
  // Every ask for the fine clock and every release of it, in order, with the clock's time;
  // the clock's model (FakeClock::windowsClock) follows them.
  struct ClockAsk {
    std::int64_t atMicros = 0;
    bool fine = false;
  };
  std::vector<ClockAsk> clockAsks;
  // False: the asks are recorded but the clock stays coarse (a desktop that throttles the
  // program, or a program that never asks).
  bool grantsFineClock = true;
  int FineClockHolds() const { return fineHolds_.Count(); }
  // Called before each area read: another process's picture may change between two reads,
  // even while the reading thread serves nothing.
  std::function<void()> beforeAreaRead;

  // --- Os ---
  WindowHandle FindTopLevelWindow(std::string_view title) override;
  bool IsWindow(WindowHandle window) override { return windows_.count(window) != 0; }
  bool GetWindowRect(WindowHandle window, ScreenRect* rect) override;
  bool ClientToScreen(WindowHandle window, ScreenPoint* point) override;
  // The topmost shown, not minimised window whose rectangle holds the point.
  WindowHandle RootWindowAt(ScreenPoint point) override;
  std::optional<std::vector<ScreenRect>> WindowRectsAbove(WindowHandle window) override;
  std::uint32_t WindowProcessId(WindowHandle window) override;
  bool IsWindowVisible(WindowHandle window) override;
  bool IsMinimized(WindowHandle window) override;
  PeerIntegrity WindowIntegrity(WindowHandle window) override {
    return IsWindow(window) ? windows_.at(window).integrity : PeerIntegrity::kUnknown;
  }
  Bytes SnapshotWindow(WindowHandle window) override;
  std::unique_ptr<AreaReader> NewAreaReader() override;
  std::unique_ptr<MarksOverlay> NewMarksOverlay() override;
  Bytes PrintWindowPicture(WindowHandle window) override;
  void SetCursorPos(ScreenPoint point) override;
  std::size_t SendMouseButtons(std::span<const std::uint32_t> flags,
                               std::optional<ScreenPoint> at) override;
  std::size_t PostMouseButtons(WindowHandle window, ScreenPoint point,
                               std::span<const std::uint32_t> flags) override;
  void SendKeyDown(std::uint16_t virtualKey, bool extended) override;
  void SendKeyUp(std::uint16_t virtualKey, bool extended) override;
  void FocusWindow(WindowHandle window) override;
  std::uint32_t DoubleClickTime() override { return doubleClickTime; }
  std::string SystemVersion() override { return systemVersion; }
  // An unaware window is drawn at 96 DPI; any other at the monitor's.
  WindowDpi DpiFactsOf(WindowHandle window) override;
  // localTime moved on by the fake clock (within its day).
  LocalTime LocalNow() override;
  std::uintptr_t EnterDpiContextOf(WindowHandle window) override;
  void RestoreDpiContext(std::uintptr_t previous) override;
  std::optional<std::vector<ProcessEntry>> ListProcesses() override { return processes; }
  void TrimWorkingSet() override { ++trimCount; }
  std::uint32_t TickCount() override { return static_cast<std::uint32_t>(clock_.NowMs()); }
  std::int64_t NowMicros() override { return clock_.NowMicros(); }
  // A plain sleep ends on the clock's next tick (exactly on time unless the clock is Windows').
  void Sleep(int milliseconds) override;
  // On the Windows clock a high-resolution timer's wait, as WinOs makes it.
  void SleepUntilMicros(std::int64_t deadline) override;
  void HoldFineClock() override;
  void ReleaseFineClock() override;
  ClockFacts ClockFactsNow() override;
  // A high-resolution waitable timer's wait.
  bool PumpingWait(std::int64_t hundredNanoseconds) override;
  void RequestShutdown() override { shutdown_ = true; }
  bool ShutdownRequested() override { return shutdown_; }

  // The picture under a window handle (0: the screen), or nullptr.
  const Picture* PictureOf(WindowHandle window) const;
  // What a capture (or with printed, a print) of the window shows to the calling code's
  // awareness.
  const Picture* SeenPicture(WindowHandle window, bool printed = false);
  // A point of the calling code's space on the physical screen.
  ScreenPoint Physical(ScreenPoint point) const;
  std::int32_t Scaled(std::int32_t v) const {
    return static_cast<std::int32_t>(std::int64_t{v} * scalePercent / 100);
  }
  FakeClock& clock() { return clock_; }

 private:
  FakeClock& clock_;
  std::map<WindowHandle, FakeWindow> windows_;
  std::vector<WindowHandle> zOrder_;  // topmost first
  WindowHandle nextHandle_ = 0x100;
  // Whether the calling code works in an unaware window's pixels (inside a DPI scope).
  bool inUnawareScope_ = false;
  Picture stretched_;  // the last stretched picture SeenPicture gave
  // Whether the program sees this window stretched.
  bool Stretched(const FakeWindow& w) const {
    return w.dpiUnaware && scalePercent != 100 && !inUnawareScope_;
  }
  std::atomic<bool> shutdown_{false};
  HoldCount fineHolds_;
};

// Timers and posted work on the fake clock, all run on the test's own thread.
class FakeEventLoop : public EventLoop {
 public:
  explicit FakeEventLoop(FakeClock& clock) : clock_(clock) {}
  void SetTimer(int id, int periodMs, std::function<void()> tick) override;
  void Post(std::function<void()> task) override {
    clock_.ScheduleAt(clock_.NowMicros(), std::move(task));
  }
  bool OnLoopThread() const override { return onLoopThread; }
  int Period(int id) const;
  // False makes the callers behave as on another thread (e.g. the automatic mode's worker).
  bool onLoopThread = true;

 private:
  struct Timer {
    int periodMs = 0;
    int scheduled = 0;  // clock task id
    std::function<void()> tick;
  };
  void Arm(int id);
  FakeClock& clock_;
  std::map<int, Timer> timers_;
};

}  // namespace lanxi::fake
