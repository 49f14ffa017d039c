// A fake desktop on real time and real threads, for the tests that run the automatic mode's
// worker beside the event-loop thread: every call may come from any thread. Windows show what
// their content object draws and take the clicks that land on them; waits really wait, and on
// the event-loop thread they serve that loop meanwhile, as the Win32 waits serve messages; a
// key-down of a registered hotkey comes back on the loop thread a little later, as WM_HOTKEY
// does.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "os/os.h"
#include "tests/fake/fake_os.h"  // InputEvent
#include "tests/fake/live_event_loop.h"

namespace lanxi::fake {

// What a window shows and does with the mouse; called from any thread, so it guards itself.
class WindowContent {
 public:
  virtual ~WindowContent() = default;
  // The window's picture as a 24-bit bottom-up BMP of its outer size.
  virtual Bytes Snapshot() = 0;
  // The area (from the outer top-left corner) as BMP bytes; empty when not wholly inside.
  virtual Bytes ReadArea(int x, int y, int width, int height) = 0;
  // One button event (a mouse_flag value) at a point of the window's client area.
  virtual void OnButton(std::uint32_t flag, ScreenPoint clientPoint) = 0;
};

struct LiveWindow {
  std::string title;
  ScreenRect rect;           // outer rectangle on the screen
  ScreenPoint clientOrigin;  // screen position of the client area's origin
  std::shared_ptr<WindowContent> content;
};

class LiveOs : public Os {
 public:
  LiveOs();

  // --- set-up and inspection for tests (any thread) ---
  // The event loop whose thread PumpingWait serves and where hotkeys arrive.
  void AttachLoop(LiveEventLoop* loop);
  WindowHandle AddWindow(LiveWindow window);  // handles count up from 0x100
  void RemoveWindow(WindowHandle window);
  void SetProcesses(std::optional<std::vector<ProcessEntry>> processes);
  // How long a hotkey's key-down takes to come back as the hotkey's event.
  void SetHotkeyDelayMs(int ms) { hotkeyDelayMs_.store(ms); }
  // The window system's RegisterHotKey: false when the key is taken. onHotkey(id) runs on the
  // loop thread for each key-down of the key.
  bool RegisterHotKey(int id, std::uint32_t modifiers, std::uint32_t virtualKey,
                      std::function<void(int)> onHotkey);

  std::vector<InputEvent> Input() const;
  int KeyDowns(std::uint16_t virtualKey) const;
  int TrimCount() const { return trims_.load(); }
  // Workers' area readers alive now and at most at one time: each worker keeps one for its
  // life (readers made on the event-loop thread are not counted).
  int LiveAreaReaders() const { return liveReaders_.load(); }
  int MaxLiveAreaReaders() const { return maxLiveReaders_.load(); }
  int AreaReads() const { return areaReads_.load(); }
  int Snapshots() const { return snapshots_.load(); }
  int ReadersMade() const { return readersMade_.load(); }
  // PumpingWaits of this length that ran to their end (the worker's 200 ms pause per cycle).
  int WaitsOf(int milliseconds) const;

  // --- Os ---
  WindowHandle FindTopLevelWindow(std::string_view title) override;
  bool IsWindow(WindowHandle window) override;
  bool GetWindowRect(WindowHandle window, ScreenRect* rect) override;
  bool ClientToScreen(WindowHandle window, ScreenPoint* point) override;
  // The window that takes a click there: the first added that holds the point. Each window
  // belongs to a process of its own.
  WindowHandle RootWindowAt(ScreenPoint point) override;
  std::uint32_t WindowProcessId(WindowHandle window) override;
  bool IsWindowVisible(WindowHandle window) override { return IsWindow(window); }
  bool IsMinimized(WindowHandle) override { return false; }
  Bytes SnapshotWindow(WindowHandle window) override;
  std::unique_ptr<AreaReader> NewAreaReader() override;
  void SetCursorPos(ScreenPoint point) override;
  std::size_t SendMouseButtons(std::span<const std::uint32_t> flags,
                               std::optional<ScreenPoint> at) override;
  void SendKeyDown(std::uint16_t virtualKey, bool extended) override;
  void SendKeyUp(std::uint16_t virtualKey, bool extended) override;
  void FocusWindow(WindowHandle window) override;
  std::uint32_t DoubleClickTime() override { return 500; }
  std::optional<std::vector<ProcessEntry>> ListProcesses() override;
  void TrimWorkingSet() override { trims_.fetch_add(1); }
  std::uint32_t TickCount() override { return static_cast<std::uint32_t>(NowMicros() / 1000); }
  std::int64_t NowMicros() override;
  void Sleep(int milliseconds) override;
  bool PumpingWait(std::int64_t hundredNanoseconds) override;
  void RequestShutdown() override;
  bool ShutdownRequested() override { return shutdown_.load(); }

  Bytes ReadArea(WindowHandle window, int x, int y, int width, int height);
  bool ReaderMade();  // false: made on the event-loop thread, not counted
  void ReaderGone() { liveReaders_.fetch_sub(1); }

 private:
  struct Hotkey {
    int id = 0;
    std::uint32_t modifiers = 0;
    std::function<void(int)> onHotkey;
  };
  // The content of a window (nullptr if none); window 0, the screen, shows nothing.
  std::shared_ptr<WindowContent> ContentOf(WindowHandle window) const;
  void Record(InputEvent event);

  const std::chrono::steady_clock::time_point start_;
  mutable std::mutex mutex_;
  std::map<WindowHandle, LiveWindow> windows_;
  WindowHandle nextHandle_ = 0x100;
  std::optional<std::vector<ProcessEntry>> processes_ = std::vector<ProcessEntry>{};
  std::vector<InputEvent> input_;
  ScreenPoint cursor_;
  std::map<std::uint32_t, Hotkey> hotkeys_;  // by virtual key
  LiveEventLoop* loop_ = nullptr;

  std::mutex waitMutex_;  // pairs the shut-down flag with the waits' condition
  std::condition_variable shutdownSignal_;
  std::atomic<bool> shutdown_{false};
  std::atomic<int> hotkeyDelayMs_{2};
  std::atomic<int> trims_{0};
  std::atomic<int> liveReaders_{0};
  std::atomic<int> maxLiveReaders_{0};
  std::atomic<int> areaReads_{0};
  std::atomic<int> readersMade_{0};
  std::map<std::int64_t, int> fullWaits_;  // by length in 100 ns steps; guarded by mutex_
  std::atomic<int> snapshots_{0};
};

}  // namespace lanxi::fake
