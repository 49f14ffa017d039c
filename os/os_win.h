// The Win32 side of the OS seam.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

#include "os/fine_clock.h"
#include "os/os.h"
#include "os/own_cursor_moves.h"
#include "os/win_handles.h"

namespace lanxi {

inline HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
inline WindowHandle FromHwnd(HWND window) { return reinterpret_cast<WindowHandle>(window); }

// The 0..65535 coordinate that SendInput's absolute virtual-desk mapping turns back into
// exactly `pixel` on a virtual screen starting at `origin` and `extent` pixels long. Windows
// maps d to origin + d * extent / 65536 (Wine rounds the same product), so the smallest d
// whose product reaches the pixel is used; points off the screen are clamped to its edge.
int NormalizedAbsoluteCoordinate(int pixel, int origin, int extent);

class WinOs final : public Os {
 public:
  WinOs();

  WindowHandle FindTopLevelWindow(std::string_view title) override;
  bool IsWindow(WindowHandle window) override;
  bool GetWindowRect(WindowHandle window, ScreenRect* rect) override;
  bool ClientToScreen(WindowHandle window, ScreenPoint* point) override;
  WindowHandle RootWindowAt(ScreenPoint point) override;
  std::uint32_t WindowProcessId(WindowHandle window) override;
  PeerIntegrity WindowIntegrity(WindowHandle window) override;
  bool IsWindowVisible(WindowHandle window) override;
  bool IsMinimized(WindowHandle window) override;
  std::optional<std::vector<ScreenRect>> WindowRectsAbove(WindowHandle window) override;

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
  std::uint32_t DoubleClickTime() override;

  std::uintptr_t EnterDpiContextOf(WindowHandle window) override;
  void RestoreDpiContext(std::uintptr_t previous) override;

  std::optional<std::vector<ProcessEntry>> ListProcesses() override;
  void TrimWorkingSet() override;

  // In system_facts_win.cpp.
  std::string SystemVersion() override;
  WindowDpi DpiFactsOf(WindowHandle window) override;
  LocalTime LocalNow() override;

  // In clock_win.cpp.
  void HoldFineClock() override;
  void ReleaseFineClock() override;
  ClockFacts ClockFactsNow() override;

  std::uint32_t TickCount() override;
  std::int64_t NowMicros() override;
  void Sleep(int milliseconds) override;
  void SleepUntilMicros(std::int64_t deadline) override;
  bool PumpingWait(std::int64_t hundredNanoseconds) override;
  void RequestShutdown() override;
  bool ShutdownRequested() override;

  // The second half of PumpingWait: serves messages until the timer, already set, fires.
  // A timer that could not be made or set (nullptr) or a wait that fails turns the rest of
  // the wait, up to deadlineMicros (NowMicros), into a plain sleep: the wait always ends.
  bool WaitServingMessages(HANDLE timer, std::int64_t deadlineMicros);

  // Where this program has put the cursor lately, for telling the user's moves from its own.
  const OwnCursorMoves& ownCursorMoves() const { return ownMoves_; }

 private:
  // Used when the waitable timer or the wait itself fails: the rest of the wait as a plain
  // sleep that still ends at a shut-down request.
  bool SleepUntil(std::int64_t deadlineMicros);
  // Notes a point this program puts the cursor on, in the physical pixels the hook reports.
  void RecordOwnMove(ScreenPoint point);

  UniqueHandle shutdownEvent_;  // manual reset: once set, every wait ends at once
  std::atomic<bool> shutdown_{false};
  LARGE_INTEGER frequency_{};
  OwnCursorMoves ownMoves_;
  HoldCount fineHolds_;
  std::mutex clockMutex_;
  bool fineAsked_ = false;    // guarded by clockMutex_
  std::string clockAnswers_;  // the system's answers to the last ask; guarded by clockMutex_
};

}  // namespace lanxi
