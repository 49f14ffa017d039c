#include "record/tick_figures.h"

#include <algorithm>

namespace lanxi {

namespace {
std::int64_t Median(std::vector<std::int64_t> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}
}  // namespace

void TickFigures::Start(std::int32_t paceMs) {
  paceMs_ = paceMs;
  lastStartUs_ = -1;
  periods_.clear();
  works_.clear();
  // Reserved once: a tick adds no allocation.
  periods_.reserve(kMostTicks);
  works_.reserve(kMostTicks);
}

void TickFigures::Tick(std::int64_t startUs, std::int64_t endUs) {
  if (works_.size() >= kMostTicks) return;
  if (lastStartUs_ >= 0) periods_.push_back(startUs - lastStartUs_);
  works_.push_back(endUs - startUs);
  lastStartUs_ = startUs;
}

std::optional<TickSummary> TickFigures::Summary() const {
  if (periods_.empty()) return std::nullopt;
  TickSummary s;
  s.ticks = static_cast<std::int32_t>(works_.size());
  s.medianPeriodUs = Median(periods_);
  s.slowestPeriodUs = *std::max_element(periods_.begin(), periods_.end());
  s.medianWorkUs = Median(works_);
  s.paceMs = paceMs_;
  return s;
}

}  // namespace lanxi
