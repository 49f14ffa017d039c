// An Os for the native benchmarks: no desktop, no input, no waits. It only counts the
// working-set trims, the one system call the solver makes on its own.
#pragma once

#include "os/os.h"

namespace lanxi::bench {

class NullOs final : public Os {
 public:
  long long trims = 0;

  WindowHandle FindTopLevelWindow(std::string_view) override { return 0; }
  bool IsWindow(WindowHandle) override { return false; }
  bool GetWindowRect(WindowHandle, ScreenRect*) override { return false; }
  bool ClientToScreen(WindowHandle, ScreenPoint*) override { return false; }
  WindowHandle RootWindowAt(ScreenPoint) override { return 0; }
  std::uint32_t WindowProcessId(WindowHandle) override { return 0; }
  bool IsWindowVisible(WindowHandle) override { return false; }
  bool IsMinimized(WindowHandle) override { return false; }
  Bytes SnapshotWindow(WindowHandle) override { return {}; }
  std::unique_ptr<AreaReader> NewAreaReader() override { return nullptr; }
  void SetCursorPos(ScreenPoint) override {}
  std::size_t SendMouseButtons(std::span<const std::uint32_t> flags,
                               std::optional<ScreenPoint>) override {
    return flags.size();
  }
  void SendKeyDown(std::uint16_t, bool) override {}
  void SendKeyUp(std::uint16_t, bool) override {}
  void FocusWindow(WindowHandle) override {}
  std::uint32_t DoubleClickTime() override { return 500; }
  std::optional<std::vector<ProcessEntry>> ListProcesses() override { return std::nullopt; }
  void TrimWorkingSet() override { ++trims; }
  std::uint32_t TickCount() override { return 0; }
  std::int64_t NowMicros() override { return 0; }
  void Sleep(int) override {}
  bool PumpingWait(std::int64_t) override { return true; }
  void RequestShutdown() override {}
  bool ShutdownRequested() override { return false; }
};

}  // namespace lanxi::bench
