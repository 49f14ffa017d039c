// The clearing run's lifecycle as a value (going, paused or stopped, and why), and the signal
// that carries it between the event-loop thread, where the run alone changes it, and the
// automatic mode's worker, which asks the run for a start or a stop and waits for the answer.
// The status caption is written from it for the player, never read back as state.
#pragma once

#include <cstdint>
#include <mutex>

namespace lanxi {

// Why a run is not going.
enum class RunStop : std::uint8_t {
  kNeverStarted,
  kF4,             // the user's F4 or the player's own
  kUserTookOver,   // the user's hand on the mouse
  kClicksBlocked,  // its clicks would not reach the game (the block names why)
  kElevated,       // not started: the game runs as administrator
  kTakesNoInput,   // the first pairs had no answer at all
  kPostedIgnored,  // background mode: the game takes no posted clicks
  kBoardCleared,   // no pair left, and 选择框1 asks for a stop there
  kTestTimer,      // 按钮7
  // The automatic mode's, which writes their captions itself.
  kNotInPlay,        // the game shows neither the ready nor the in-progress screen
  kLeftPlay,         // the game has left play
  kModeEnded,        // the mode switched itself off
  kReshuffleFailed,  // the reshuffle got no confirmation, or its click was kept
};

// Why a run that has not stopped clicks nothing.
enum class RunPause : std::uint8_t {
  kNone,
  kGameOutOfView,  // its ticks look for the game's picture and go on by themselves
  kReshuffle,      // no ticks; the reshuffle's own F4 goes on on the new board
};

struct RunState {
  enum class Phase : std::uint8_t { kStopped, kGoing, kPaused };
  Phase phase = Phase::kStopped;
  RunStop stop = RunStop::kNeverStarted;  // while stopped
  RunPause pause = RunPause::kNone;       // while paused
  // A tick found no pair since the run last went on: it ticks on and reports every tick.
  bool noPairLeft = false;
  // 按钮7's timer alone, without a run's start: no caption says that a run goes.
  bool timerAlone = false;

  // The clearing timer runs: going, or waiting for the game's picture.
  bool Ticks() const {
    return phase == Phase::kGoing || (phase == Phase::kPaused && pause == RunPause::kGameOutOfView);
  }
  bool Going() const { return phase == Phase::kGoing; }
  bool StoppedFor(RunStop why) const { return phase == Phase::kStopped && stop == why; }
  bool PausedFor(RunPause why) const { return phase == Phase::kPaused && pause == why; }
};

// Shared between threads: every access takes the lock.
class RunSignal {
 public:
  RunState State() const {
    std::lock_guard lock(mutex_);
    return state_;
  }
  // The run's alone (the event-loop thread).
  void Publish(const RunState& state) {
    std::lock_guard lock(mutex_);
    if (state.phase == RunState::Phase::kStopped && state_.phase != RunState::Phase::kStopped) {
      ++stops_;
      lastStop_ = state.stop;
    }
    state_ = state;
  }
  // How many times the run came to stop, and the reason it last came to stop for (a stopped
  // run that is stopped again keeps both; its state says the latest reason).
  std::uint64_t Stops() const {
    std::lock_guard lock(mutex_);
    return stops_;
  }
  RunStop LastStop() const {
    std::lock_guard lock(mutex_);
    return lastStop_;
  }

  // The automatic mode's switch (按钮4 shows it).
  bool AutoModeOn() const {
    std::lock_guard lock(mutex_);
    return autoMode_;
  }
  void SetAutoModeOn(bool on) {
    std::lock_guard lock(mutex_);
    autoMode_ = on;
  }

  // Requests to the run, answered in the order they were posted: the asker's ticket, and
  // whether it has been answered.
  std::uint64_t Ask() {
    std::lock_guard lock(mutex_);
    return ++asked_;
  }
  void Answer(std::uint64_t ticket) {
    std::lock_guard lock(mutex_);
    if (ticket > answered_) answered_ = ticket;
  }
  bool Answered(std::uint64_t ticket) const {
    std::lock_guard lock(mutex_);
    return answered_ >= ticket;
  }

 private:
  mutable std::mutex mutex_;
  RunState state_;
  std::uint64_t stops_ = 0;
  RunStop lastStop_ = RunStop::kNeverStarted;
  bool autoMode_ = false;
  std::uint64_t asked_ = 0;
  std::uint64_t answered_ = 0;
};

}  // namespace lanxi
