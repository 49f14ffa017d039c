// timeline.tsv of a diagnosis: the flight recorder's events and the captions written in their
// span, oldest first, one a line (UTF-8, tab-separated: milliseconds from the first line, the
// event's name, its fields), under a header line; and the pictures of the reads in that span.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "record/flight_recorder.h"
#include "state/control_model.h"

namespace lanxi {

// What the report says of the timeline.
struct TimelineFacts {
  std::size_t lines = 0;           // events and captions, the header left out
  std::int64_t firstMicros = 0;    // the clock's time of the first line (0: none)
  std::int64_t lastMicros = 0;     // and of the last
  std::uint64_t dropped = 0;       // events the ring no longer held
  std::vector<std::string> reads;  // read-1.png ...: "why, at +ms"
};

inline constexpr const char* kTimelineHeader = "ms\tevent\tfields";

struct Timeline {
  std::string text;  // timeline.tsv
  TimelineFacts facts;
  std::vector<Bitmap> reads;  // read-1.png ... oldest first
};

// The captions written from the first event on join the events; `reads` that lie in their span
// are drawn for read-1.png ...
Timeline MakeTimeline(const FlightSpan& span, const std::vector<CaptionEntry>& captions,
                      const std::vector<KeptRead>& reads);

}  // namespace lanxi
