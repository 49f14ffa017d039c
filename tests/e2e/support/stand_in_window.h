// A window of the test process that stands in for another program's window on the desktop:
// it shows a picture at a place on the screen, records where the left button goes down on it,
// and can hold a system-wide hotkey. It lives on a thread of its own with its own message
// loop, so it answers while the test thread waits.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "practice/canvas.h"

namespace lanxi::e2e {

class StandInWindow {
 public:
  struct Options {
    std::wstring title = L"e2e stand-in";
    RECT place{};                             // outer rectangle on the screen (no frame)
    std::optional<practice::Canvas> picture;  // none: a plain fill
    std::uint32_t fill = 0x00C0C0C0;          // 0x00RRGGBB
    bool topmost = false;
    UINT hotkey = 0;  // a virtual key to register without modifiers (0: none)
  };

  // Shows the window; Up() tells whether it came up (and the hotkey, if any, was taken).
  explicit StandInWindow(Options options);
  ~StandInWindow();
  StandInWindow(const StandInWindow&) = delete;
  StandInWindow& operator=(const StandInWindow&) = delete;

  bool Up() const { return hwnd_ != nullptr; }
  HWND hwnd() const { return hwnd_; }
  bool HotkeyTaken() const { return hotkeyTaken_; }
  // Screen points of every left-button press on the window so far.
  std::vector<POINT> Clicks() const;
  // How many times the held hotkey was pressed.
  int HotkeyPresses() const { return hotkeyPresses_.load(); }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Run(std::atomic<int>* ready);
  void Paint();

  Options options_;
  HWND hwnd_ = nullptr;
  bool hotkeyTaken_ = false;
  mutable std::mutex mutex_;
  std::vector<POINT> clicks_;
  std::atomic<int> hotkeyPresses_{0};
  std::thread thread_;
};

}  // namespace lanxi::e2e
