// The clearing timer's ticks of one run: how far apart they came and how long each one's work
// took, against the pace the run was started with. Fed with one call a tick on the event-loop
// thread; its summary goes into the timeline when the run's timer stops, so that a player's
// diagnosis shows whether their desktop kept the pace.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace lanxi {

struct TickSummary {
  std::int32_t ticks = 0;
  std::int64_t medianPeriodUs = 0;  // from one tick's start to the next one's
  std::int64_t slowestPeriodUs = 0;
  std::int64_t medianWorkUs = 0;  // a tick's own time
  std::int32_t paceMs = 0;        // the timer's period when the run started
};

class TickFigures {
 public:
  // Ticks kept a run: a whole board takes about a hundred; later ticks are left out.
  static constexpr std::size_t kMostTicks = 4096;

  // A run's timer starts with this period: the figures begin afresh.
  void Start(std::int32_t paceMs);
  // A tick's work ran from startUs to endUs (Os::NowMicros).
  void Tick(std::int64_t startUs, std::int64_t endUs);
  // None before the run has had two ticks.
  std::optional<TickSummary> Summary() const;

 private:
  std::int32_t paceMs_ = 0;
  std::int64_t lastStartUs_ = -1;
  std::vector<std::int64_t> periods_;
  std::vector<std::int64_t> works_;
};

}  // namespace lanxi
