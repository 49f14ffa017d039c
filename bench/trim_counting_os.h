// An Os that passes everything to another one and counts the working-set trims, optionally
// leaving them out: measures what the trims cost a tick on the real system.
#pragma once

#include "os/os.h"

namespace lanxi::bench {

class TrimCountingOs final : public Os {
 public:
  TrimCountingOs(Os& inner, bool trim) : inner_(inner), trim_(trim) {}
  long long trims = 0;

  WindowHandle FindTopLevelWindow(std::string_view title) override {
    return inner_.FindTopLevelWindow(title);
  }
  bool IsWindow(WindowHandle w) override { return inner_.IsWindow(w); }
  bool GetWindowRect(WindowHandle w, ScreenRect* r) override { return inner_.GetWindowRect(w, r); }
  bool ClientToScreen(WindowHandle w, ScreenPoint* p) override {
    return inner_.ClientToScreen(w, p);
  }
  WindowHandle RootWindowAt(ScreenPoint p) override { return inner_.RootWindowAt(p); }
  std::uint32_t WindowProcessId(WindowHandle w) override { return inner_.WindowProcessId(w); }
  bool IsWindowVisible(WindowHandle w) override { return inner_.IsWindowVisible(w); }
  bool IsMinimized(WindowHandle w) override { return inner_.IsMinimized(w); }
  std::optional<std::vector<ScreenRect>> WindowRectsAbove(WindowHandle w) override {
    return inner_.WindowRectsAbove(w);
  }
  Bytes SnapshotWindow(WindowHandle w) override { return inner_.SnapshotWindow(w); }
  std::unique_ptr<AreaReader> NewAreaReader() override { return inner_.NewAreaReader(); }
  Bytes PrintWindowPicture(WindowHandle w) override { return inner_.PrintWindowPicture(w); }
  void SetCursorPos(ScreenPoint p) override { inner_.SetCursorPos(p); }
  std::size_t SendMouseButtons(std::span<const std::uint32_t> flags,
                               std::optional<ScreenPoint> at) override {
    return inner_.SendMouseButtons(flags, at);
  }
  std::size_t PostMouseButtons(WindowHandle w, ScreenPoint p,
                               std::span<const std::uint32_t> flags) override {
    return inner_.PostMouseButtons(w, p, flags);
  }
  void SendKeyDown(std::uint16_t key, bool extended) override { inner_.SendKeyDown(key, extended); }
  void SendKeyUp(std::uint16_t key, bool extended) override { inner_.SendKeyUp(key, extended); }
  void FocusWindow(WindowHandle w) override { inner_.FocusWindow(w); }
  std::uint32_t DoubleClickTime() override { return inner_.DoubleClickTime(); }
  std::optional<std::vector<ProcessEntry>> ListProcesses() override {
    return inner_.ListProcesses();
  }
  void TrimWorkingSet() override {
    ++trims;
    if (trim_) inner_.TrimWorkingSet();
  }
  std::uint32_t TickCount() override { return inner_.TickCount(); }
  std::int64_t NowMicros() override { return inner_.NowMicros(); }
  void Sleep(int ms) override { inner_.Sleep(ms); }
  bool PumpingWait(std::int64_t t) override { return inner_.PumpingWait(t); }
  void RequestShutdown() override { inner_.RequestShutdown(); }
  bool ShutdownRequested() override { return inner_.ShutdownRequested(); }

 private:
  Os& inner_;
  bool trim_;
};

}  // namespace lanxi::bench
