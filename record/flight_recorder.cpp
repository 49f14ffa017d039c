#include "record/flight_recorder.h"

namespace lanxi {

namespace {

struct KindText {
  const char* name;
  const char* fields;
};

constexpr KindText kKindTexts[] = {
#define LANXI_FLIGHT_KIND_TEXT(id, name, fields) {name, fields},
    LANXI_FLIGHT_EVENTS(LANXI_FLIGHT_KIND_TEXT)
#undef LANXI_FLIGHT_KIND_TEXT
};

}  // namespace

const char* FlightKindName(FlightKind kind) {
  return kKindTexts[static_cast<std::size_t>(kind)].name;
}

const char* FlightKindFields(FlightKind kind) {
  return kKindTexts[static_cast<std::size_t>(kind)].fields;
}

#ifndef LANXI_NO_RECORDER
FlightRecorder::FlightRecorder() : ring_(std::make_unique<FlightEvent[]>(kFlightCapacity)) {}
#else
FlightRecorder::FlightRecorder() = default;
#endif

FlightSpan FlightRecorder::Span() const {
  FlightSpan span;
  std::lock_guard lock(mutex_);
  if (!ring_) return span;
  const std::uint64_t held = added_ < kFlightCapacity ? added_ : kFlightCapacity;
  const std::uint64_t first = added_ - held;
  span.events.reserve(held);
  for (std::uint64_t i = first; i < added_; ++i) span.events.push_back(ring_[i % kFlightCapacity]);
  span.dropped = first;
  if (!span.events.empty()) {
    // Within the span of the newest: an event written later by another thread may carry a
    // slightly earlier time, so the cut goes by time, not by place in the ring.
    const std::int64_t from = span.events.back().atUs - kFlightSpanUs;
    const auto old =
        std::erase_if(span.events, [&](const FlightEvent& e) { return e.atUs < from; });
    span.dropped += old;
  }
  return span;
}

}  // namespace lanxi
