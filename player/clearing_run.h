// A clearing run: F4 re-reads the board and starts or stops the clearing timer (时钟1), whose
// ticks clear one pair each; the periodic re-press (时钟2) starts a stopped run again on a fresh
// board, and the random pace (时钟3) varies the period of a run that goes.
#pragma once

#include <cstdint>
#include <string_view>

#include "os/os.h"
#include "player/program_state.h"

namespace lanxi {

// Status captions that the hotkey handler writes and others compare with.
inline constexpr std::string_view kCaptionRunStarted = "已经开始自动点击";
inline constexpr std::string_view kCaptionRunStopped = "已结束当前点击";

// Runs on the event-loop thread; the automatic mode reads and writes the same model.
class ClearingRun {
 public:
  ClearingRun(ProgramState& state, Os& os) : state_(state), os_(os) {}

  // F4 (标签1's notification): every notification re-reads the board, a stop as well as a
  // start; only the hotkey's own id then toggles the run.
  void Toggle(bool isHotkey);
  void Tick();             // 时钟1
  void PeriodicRePress();  // 时钟2
  void RandomPaceTick();   // 时钟3

 private:
  void Start();
  void Stop();

  ProgramState& state_;
  Os& os_;
  // The pseudo-random sequence of the random pace; every program run starts it at 1.
  std::uint32_t randomState_ = 1;
};

// The next value 0..32767 of the random-pace sequence: state = state * 214013 + 2531011
// (mod 2^32), bits 16..30 of it.
std::int32_t NextRandomValue(std::uint32_t& state);

}  // namespace lanxi
