// The clearing timer's ticks of one run: how far apart they came and how long each one's work
// took, against the pace the run was started with, and how long the run's cell reads took.
// Fed with one call a tick (and one a look at a pair's cells) on the event-loop thread; its
// summary goes into the timeline when the run's timer stops, so that a player's diagnosis
// shows whether their desktop kept the pace and what a read of the screen cost there.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace lanxi {

struct TickSummary {
  std::int32_t ticks = 0;
  std::int64_t medianPeriodUs = 0;  // from one tick's start to the next one's
  std::int64_t slowestPeriodUs = 0;
  std::int64_t medianWorkUs = 0;      // a tick's own time
  std::int32_t paceMs = 0;            // the timer's period when the run started
  std::int64_t medianCellReadUs = 0;  // one cell's read; 0 when the run read no cell
};

// Times kept for their median, up to kMost of them (a whole board takes about a hundred ticks
// and two hundred looks; later ones are left out). Clear reserves them all, so that adding
// allocates nothing.
class TimeSamples {
 public:
  static constexpr std::size_t kMost = 4096;

  void Clear();
  void Add(std::int64_t us) {
    if (values_.size() < kMost) values_.push_back(us);
  }
  bool Empty() const { return values_.empty(); }
  std::size_t Size() const { return values_.size(); }
  std::int64_t Median() const;  // 0 when empty
  std::int64_t Slowest() const;

 private:
  std::vector<std::int64_t> values_;
};

class TickFigures {
 public:
  static constexpr std::size_t kMostTicks = TimeSamples::kMost;

  // A run's timer starts with this period: the figures begin afresh.
  void Start(std::int32_t paceMs);
  // A tick's work ran from startUs to endUs (Os::NowMicros).
  void Tick(std::int64_t startUs, std::int64_t endUs);
  // The run looked at `cells` cells in one go, from startUs to endUs: each counts its share.
  void CellsRead(int cells, std::int64_t startUs, std::int64_t endUs);
  // None before the run has had two ticks.
  std::optional<TickSummary> Summary() const;

 private:
  std::int32_t paceMs_ = 0;
  std::int64_t lastStartUs_ = -1;
  TimeSamples periods_;
  TimeSamples works_;
  TimeSamples cellReads_;
};

}  // namespace lanxi
