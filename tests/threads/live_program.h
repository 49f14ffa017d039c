// lanxi.exe's own pieces on the live desktop: the program-wide state, the ControlWindow (with
// its AutoPlaySwitch) and the event loop run on a thread of their own, the program's main
// thread, in the order StartProgram runs them; the test plays the user from its own thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "control/control_window.h"
#include "state/program_state.h"
#include "tests/fake/live_event_loop.h"
#include "tests/fake/live_os.h"

namespace lanxi::threads {

struct Caption {
  std::int64_t atMs = 0;
  std::string text;
};

class LiveProgram {
 public:
  // Starts the program and returns once its window's created event has run (F4 registered).
  // planBoards: started with 整盘规划 on, as by lanxi.exe --plan.
  explicit LiveProgram(fake::LiveOs& os, bool planBoards = false);
  ~LiveProgram();  // closes the program if the test has not
  LiveProgram(const LiveProgram&) = delete;
  LiveProgram& operator=(const LiveProgram&) = delete;

  // The user's actions, delivered to the window's thread as its messages are.
  void ClickButton(Control button);  // 按钮4 (the automatic mode) and the other buttons
  void ClickCheckBox(Control box);
  void TypePace(const std::string& text);
  // The user's hand on the mouse, as the hook reports it (posted to the window's thread).
  void UserMouseInput();
  // Runs the work on the window's thread and waits for it.
  void RunOnLoop(const std::function<void()>& work);

  // The window goes as lanxi.exe's does when it is closed: its timers stop and every wait
  // ends (on the window's thread), then the run ends: the worker is joined and the shared
  // state released. Returns when the program's thread has ended.
  void Close();
  bool Closed() const { return closed_; }

  // The model may be read from any thread.
  ControlModel& controls() { return state_->controls; }
  GameWindowState& game() { return state_->game; }
  fake::LiveEventLoop& loop() { return loop_; }
  int HotkeyId() const { return hotkeyId_; }
  // The player's own F4 toggles posted so far; before Close only.
  int ownTogglesPosted() const { return control_->OwnTogglesPosted(); }

  // Every status caption as written, with the time since the program started.
  std::vector<Caption> Captions() const;
  // Polls until `done` holds; false after timeoutMs.
  static bool WaitUntil(const std::function<bool()>& done, int timeoutMs);
  // Waits until the caption has shown `text` (at or after record `from`); false after timeoutMs.
  bool WaitForCaption(const std::string& text, int timeoutMs, std::size_t from = 0) const;
  std::int64_t NowMs() const;

 private:
  void Main();  // the program's main thread
  void OnModelChange(Control c, Change what);

  fake::LiveOs& os_;
  const std::chrono::steady_clock::time_point start_;
  std::unique_ptr<ProgramState> state_;
  fake::LiveEventLoop loop_;
  ControlWindow* control_ = nullptr;  // lives on the program's thread
  int hotkeyId_ = 0;
  bool closed_ = false;
  std::thread thread_;
  mutable std::mutex captionMutex_;
  std::vector<Caption> captions_;
};

}  // namespace lanxi::threads
