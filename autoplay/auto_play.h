// The automatic mode: a worker that watches the game, starts it from its ready screen, drives
// clearing runs through F4 and asks for reshuffles when no pair is left.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "game/game_window.h"
#include "os/os.h"
#include "player/own_f4.h"
#include "state/control_model.h"

namespace lanxi {

// The worker's body: cycles while the mode is on and no shut-down is requested. It reaches
// the clearing run through ownF4; while the user has taken over it waits and touches nothing.
// stepAside, when given, runs before each click on the ready screen's start point.
void AutoPlayLoop(Os& os, GameWindowState& game, ControlModel& controls, OwnF4& ownF4,
                  const std::function<void()>& stepAside = nullptr);

// 按钮4's switch and the one worker thread behind it.
class AutoPlaySwitch {
 public:
  AutoPlaySwitch(Os& os, GameWindowState& game, ControlModel& controls, OwnF4& ownF4);
  ~AutoPlaySwitch();

  // The click handler of 按钮4, on the event-loop thread.
  void ToggleAutoPlay();

  // Shut-down: tells the worker to stop (every wait ends at once) and waits for it, calling
  // serveMessages meanwhile so that the waiting thread keeps answering its own window.
  void StopAndJoin(const std::function<void()>& serveMessages = nullptr);

  bool WorkerRunning() const { return running_.load(); }
  // Whether the mode is switched on.
  bool ModeOn() const;

  // What the worker calls (on its own thread) before it starts a game; set before the first
  // worker starts.
  void SetStepAside(std::function<void()> stepAside) { stepAside_ = std::move(stepAside); }

 private:
  void StartWorker();

  Os& os_;
  GameWindowState& game_;
  ControlModel& controls_;
  OwnF4& ownF4_;
  std::thread worker_;
  std::mutex mutex_;  // orders the switch's writes against the worker's decision to end
  std::atomic<bool> running_{false};
  bool restart_ = false;  // switched on again while the worker was on its way out
  std::function<void()> stepAside_;
};

}  // namespace lanxi
