// The flight recorder: the run's last events in a ring of fixed size in memory, for the
// diagnosis's timeline. Written from the event-loop thread and the automatic mode's worker;
// nothing is allocated per event and nothing is written to a file while the run goes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "record/flight_events.h"
#include "record/kept_reads.h"

namespace lanxi {

// At most this many events are kept: a whole board's clear makes some 350 (two clicks and an
// answer a pair, its reads; 371 with 5 % of the clicks lost), so the ring holds about ten boards,
// more than the 30 s a timeline shows at the fastest pace (a pair every 10 to 40 ms). 56 bytes
// an event: 224 KB.
inline constexpr std::size_t kFlightCapacity = 4096;
// Events older than this before the newest are left out of a timeline.
inline constexpr std::int64_t kFlightSpanUs = 30'000'000;

// One event: a time (µs, Os::NowMicros), its kind and its fields. Words are static texts only
// (string literals), so that an event owns nothing.
struct FlightEvent {
  std::int64_t atUs = 0;
  FlightKind kind{};
  std::array<const char*, 2> words{};
  std::array<std::int32_t, 6> numbers{};
};

static_assert(sizeof(FlightEvent) <= 56, "the ring's budget counts 56 bytes an event");

// A 64-bit fingerprint as two of an event's numbers, high half first.
inline std::pair<std::int32_t, std::int32_t> FingerprintNumbers(std::uint64_t fingerprint) {
  return {static_cast<std::int32_t>(fingerprint >> 32),
          static_cast<std::int32_t>(fingerprint & 0xFFFFFFFFu)};
}

// What a timeline covers: the events still held, oldest first, and how many were dropped
// before them (overwritten in the ring, or older than kFlightSpanUs before the last).
struct FlightSpan {
  std::vector<FlightEvent> events;
  std::uint64_t dropped = 0;
};

class FlightRecorder {
 public:
  FlightRecorder();
  FlightRecorder(const FlightRecorder&) = delete;
  FlightRecorder& operator=(const FlightRecorder&) = delete;

  // Any thread. The lock is held for one event's copy.
  void Add(const FlightEvent& event) {
#ifndef LANXI_NO_RECORDER
    std::lock_guard lock(mutex_);
    ring_[added_ % kFlightCapacity] = event;
    ++added_;
#else
    (void)event;
#endif
  }

  // The events of the last kFlightSpanUs, oldest first.
  FlightSpan Span() const;

  // The pictures of the last whole-board reads.
  KeptReads reads;

 private:
  mutable std::mutex mutex_;
  std::unique_ptr<FlightEvent[]> ring_;  // kFlightCapacity events, allocated once
  std::uint64_t added_ = 0;
};

}  // namespace lanxi
