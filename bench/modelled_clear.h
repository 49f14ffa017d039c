// The instant clear of the full board (104 pairs) on the fake desktop's model of the system's
// clock: the program as it runs, against a game that takes each pair as its second tile is
// clicked, on an exact clock and on Windows' clock with and without the fine clock granted.
// Simulated time: the figures say what the program's timers and waits do on each clock, not
// how fast this machine is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lanxi::bench {

struct ModelledClear {
  std::string name;  // modelled_exact_clear, modelled_windows_clear[_not_granted]
  bool windowsClock = false;
  bool fineClockGranted = true;
  bool cleared = false;          // every pair taken, the run over
  int pairs = 0;                 // pairs the game took
  std::int64_t firstPairMs = 0;  // from F4 to the first pair taken (the board's read)
  std::int64_t clearMs = 0;      // from F4 to the last pair taken
  double areaReadsAPair = 0;
  std::int32_t medianTickUs = 0;  // 时钟1's, from the run's timeline line
};

// The three clears, one after another.
std::vector<ModelledClear> MeasureModelledClears();
bool WriteModelledClears(const std::vector<ModelledClear>& clears, const char* path);

}  // namespace lanxi::bench
