// A clearing run: F4 re-reads the board and starts or stops the clearing timer (时钟1), whose
// ticks clear one pair each; the periodic re-press (时钟2) starts a stopped run again on a fresh
// board, and the random pace (时钟3) varies the period of a run that goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "os/os.h"
#include "player/own_f4.h"
#include "player/program_state.h"
#include "solver/pair_finder.h"

namespace lanxi {

// Status captions that the hotkey handler writes and others compare with.
inline constexpr std::string_view kCaptionRunStarted = "已经开始自动点击";
inline constexpr std::string_view kCaptionRunStopped = "已结束当前点击";
// The user moved the mouse or pressed a button during a run: it stays stopped until their F4.
inline constexpr std::string_view kCaptionUserTookOver = "你动了鼠标，已停止，按F4继续";

// How long a clicked pair may stay on screen before the board is read again, in ms: twice the
// slowest removal seen so far in this program run, within these bounds.
inline constexpr std::int64_t kMinGraceMs = 250;
inline constexpr std::int64_t kMaxGraceMs = 2000;
inline constexpr std::int64_t kFirstGraceMs = 500;

// Runs on the event-loop thread; the automatic mode reads and writes the same model.
//
// The run watches the game: the tick after a pair was clicked first reads the pair's two cells,
// and clicks the next pair only once both show the empty place. A pair still on screen after
// the grace (a lost click, a game that fell behind) makes it read the whole board again and go
// on from there, and a no-pair report comes only from a board read afresh.
class ClearingRun {
 public:
  // ownF4 carries the periodic re-press's F4 and says whether the user has taken over.
  ClearingRun(ProgramState& state, Os& os, OwnF4& ownF4) : state_(state), os_(os), ownF4_(ownF4) {}

  // F4 (标签1's notification): every notification re-reads the board, a stop as well as a
  // start; only the hotkey's own id then toggles the run.
  void Toggle(bool isHotkey);
  void Tick();             // 时钟1
  void PeriodicRePress();  // 时钟2
  void RandomPaceTick();   // 时钟3
  // The user's hand on the mouse: the run stops as an F4 stop leaves it, with its own caption.
  void StopForUser();

  // The grace in force, in ms.
  std::int64_t GraceMs() const;

 private:
  void Start();
  void Stop();
  // Capture and analysis as F4 makes them; the rectangle follows the window.
  void ReadBoard();
  void FollowGameRect();
  // Whether the tick may search for the next pair (re-reading the board when the last pair
  // outstayed its grace).
  bool PendingPairSettled();
  std::int64_t NowMs() { return os_.NowMicros() / 1000; }

  struct PendingPair {
    TilePair pair;
    std::int64_t clickedAtMs = 0;
  };

  ProgramState& state_;
  Os& os_;
  OwnF4& ownF4_;
  // The pseudo-random sequence of the random pace; every program run starts it at 1.
  std::uint32_t randomState_ = 1;
  std::unique_ptr<AreaReader> reader_;  // made on first use, on the event-loop thread
  std::optional<PendingPair> pending_;
  bool boardFresh_ = false;             // no pair clicked since the board was last read
  std::int64_t slowestRemovalMs_ = -1;  // -1: none seen yet
};

// The next value 0..32767 of the random-pace sequence: state = state * 214013 + 2531011
// (mod 2^32), bits 16..30 of it.
std::int32_t NextRandomValue(std::uint32_t& state);

}  // namespace lanxi
