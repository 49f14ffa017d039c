#include "record/tick_figures.h"

#include <algorithm>

namespace lanxi {

void TimeSamples::Clear() {
  values_.clear();
  values_.reserve(kMost);
}

std::int64_t TimeSamples::Median() const {
  if (values_.empty()) return 0;
  std::vector<std::int64_t> values = values_;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

std::int64_t TimeSamples::Slowest() const {
  return values_.empty() ? 0 : *std::max_element(values_.begin(), values_.end());
}

void TickFigures::Start(std::int32_t paceMs) {
  paceMs_ = paceMs;
  lastStartUs_ = -1;
  periods_.Clear();
  works_.Clear();
  cellReads_.Clear();
}

void TickFigures::Tick(std::int64_t startUs, std::int64_t endUs) {
  if (works_.Size() >= kMostTicks) return;
  if (lastStartUs_ >= 0) periods_.Add(startUs - lastStartUs_);
  works_.Add(endUs - startUs);
  lastStartUs_ = startUs;
}

void TickFigures::CellsRead(int cells, std::int64_t startUs, std::int64_t endUs) {
  if (cells > 0) cellReads_.Add((endUs - startUs) / cells);
}

std::optional<TickSummary> TickFigures::Summary() const {
  if (periods_.Empty()) return std::nullopt;
  TickSummary s;
  s.ticks = static_cast<std::int32_t>(works_.Size());
  s.medianPeriodUs = periods_.Median();
  s.slowestPeriodUs = periods_.Slowest();
  s.medianWorkUs = works_.Median();
  s.paceMs = paceMs_;
  s.medianCellReadUs = cellReads_.Median();
  return s;
}

}  // namespace lanxi
