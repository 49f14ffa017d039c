// The practice game (kyodaiRPG.exe) under the end-to-end tests: started with its command line
// and a fresh log, watched through that log and through the screen, clicked with real mouse
// input, and ended when the test is done.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "practice/canvas.h"
#include "practice/geometry.h"
#include "practice/layouts.h"
#include "practice/log_reader.h"
#include "tests/e2e/support/programs.h"

namespace lanxi::e2e {

using practice::LogRecord;

struct WindowRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

class PracticeGame {
 public:
  // Starts kyodaiRPG.exe from the test program's own folder with `args` (a --log is added)
  // and waits up to `timeoutMs` for its window. nullptr with *error set when that fails.
  static std::unique_ptr<PracticeGame> Launch(const std::vector<std::string>& args,
                                              std::string* error, int timeoutMs = 20000);
  ~PracticeGame();  // ends the game's process

  std::uint32_t ProcessId() const { return processId_; }
  std::uintptr_t Window() const { return window_; }
  const std::wstring& LogPath() const { return logPath_; }
  std::string Title() const;
  WindowRect Rect() const;
  void MoveTo(int x, int y);

  // Every complete line of the log so far.
  std::vector<LogRecord> Log() const;
  // Polls the log until `done` holds for it; false after `timeoutMs`.
  bool WaitUntil(const std::function<bool(const std::vector<LogRecord>&)>& done, int timeoutMs);
  // The first record of `event` in the log, waiting up to `timeoutMs` for one.
  std::optional<LogRecord> WaitForEvent(const std::string& event, int timeoutMs);

  // What the screen shows over the window now, 0x00RRGGBB, window coordinates.
  practice::Canvas ScreenPixels() const;
  // Polls the screen until `shows` holds for it (the screen follows the game's state a little
  // later); false after `timeoutMs`.
  bool WaitForScreen(const std::function<bool(const practice::Canvas&)>& shows,
                     int timeoutMs) const;
  // One left click, with real input, at a point of the window.
  void Click(practice::Point at) const;
  // The same click posted to the game window's queue, with no pointer move: the game changes
  // as if by itself, unseen by a program that watches the mouse.
  void PostClick(practice::Point at) const;

 private:
  PracticeGame() = default;
  std::optional<Program> program_;
  std::uint32_t processId_ = 0;
  std::uintptr_t window_ = 0;
  std::wstring logPath_;
};

// How many records of `event` the log holds.
int CountEvents(const std::vector<LogRecord>& log, const std::string& event);
// The removed pairs of the log, in order, from the record at `from` on.
std::vector<practice::Pair> PairsIn(const std::vector<LogRecord>& log, std::size_t from = 0);

}  // namespace lanxi::e2e
