// What the measuring program needs of the desktop: starting the programs it measures,
// finding their windows and controls, pressing keys, and one clock shared with the practice
// game's log (QueryPerformanceCounter in milliseconds, as the game stamps its events).
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace lanxi::bench {

double NowMs();

// A started process, ended when the object goes unless it has exited.
class Process {
 public:
  static std::optional<Process> Start(const std::wstring& path, const std::wstring& arguments);
  Process(Process&& other) noexcept;
  Process& operator=(Process&&) = delete;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  HANDLE handle() const { return process_; }
  DWORD id() const { return id_; }
  void End();

 private:
  Process(HANDLE process, DWORD id) : process_(process), id_(id) {}
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

// Polls `done` until it holds (true) or `timeoutMs` has passed (false), sleeping `stepMs`
// between looks.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs, int stepMs = 1);

// A visible top-level window of the process with exactly this title, or null.
HWND FindProcessWindow(DWORD processId, const std::wstring& title);
// The title as the system keeps it (no message to the window's thread, which may be busy).
std::wstring WindowText(HWND window);
// A control's own text, asked of the control (edit boxes keep theirs themselves).
std::wstring ControlText(HWND control);
// The first child control of the class with exactly this text, or null.
HWND FindChild(HWND parent, const std::wstring& className, const std::wstring& text);

void PressAndReleaseKey(WORD virtualKey);

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

}  // namespace lanxi::bench
