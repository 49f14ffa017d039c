#include "diagnosis/timeline.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "board/board_grid.h"
#include "diagnosis/read_overlay.h"
#include "game/game_profile.h"
#include "record/flight_line.h"
#include "solver/pair_finder.h"

namespace lanxi {

namespace {

struct Line {
  std::int64_t atUs = 0;
  std::string text;  // the name and the fields
};

std::string CaptionLine(const CaptionEntry& c) {
  std::string line = "caption\t" + (c.text.empty() ? std::string("(empty)") : c.text);
  if (c.times > 1) {
    line += "\t" + std::to_string(c.times) + " times, the last +" +
            std::to_string((c.lastMicros - c.firstMicros) / 1000) + "ms";
  }
  return line;
}

// The read drawn over its kept picture as read.png draws the last one.
Bitmap ReadPicture(const KeptRead& kept) {
  Bitmap picture = KeptPicture(kept);
  if (picture.Empty() || kept.kinds.size() != kCellCount) return picture;
  PictureRead read;
  BoardGrid grid;
  for (int i = 0; i < kCellCount; ++i) {
    read.kinds[static_cast<std::size_t>(i)] = kept.kinds[static_cast<std::size_t>(i)];
    grid.cells[static_cast<std::size_t>(i)].kind = kept.kinds[static_cast<std::size_t>(i)];
  }
  read.next = FindFirstPair(grid).pair;
  // What another window showed over a place is none of the diagnosis's business.
  for (int index = 1; index <= kCellCount; ++index) {
    if (read.kinds[static_cast<std::size_t>(index - 1)] != kCoveredKind) continue;
    // The place's whole pitch: the boxes of neighbouring places meet.
    const PixelRect s = SampleRect(CellPosOf(index));
    FillRect(picture, {s.x - 2, s.y - 2, kSampleColumnPitch, kSampleRowPitch}, 0);
  }
  DrawOverlay(picture, ReadOverlay(read));
  return picture;
}

}  // namespace

Timeline MakeTimeline(const FlightSpan& span, const std::vector<CaptionEntry>& captions,
                      const std::vector<KeptRead>& reads) {
  // The ring's order is the order the events happened in (each is added as it happens, under
  // the ring's lock); their times may not quite follow it (an answer is timed to the ms, and a
  // thread may be held between its clock and the lock), so a line's time is never shown
  // before the one above it.
  std::vector<Line> lines;
  lines.reserve(span.events.size() + captions.size());
  std::int64_t latest = INT64_MIN;
  for (const FlightEvent& e : span.events) {
    latest = std::max(latest, e.atUs);
    lines.push_back({latest, FlightLine(e)});
  }
  // The captions of the events' span join them by time: none without events (report.txt has
  // them all).
  const std::int64_t from = lines.empty() ? INT64_MAX : lines.front().atUs;
  std::vector<Line> written;
  for (const CaptionEntry& c : captions) {
    if (c.lastMicros < from) continue;
    // A caption written again and again counts from its first writing, or from the span's.
    written.push_back({std::max(c.firstMicros, from), CaptionLine(c)});
  }
  std::vector<Line> merged;
  merged.reserve(lines.size() + written.size());
  std::merge(lines.begin(), lines.end(), written.begin(), written.end(), std::back_inserter(merged),
             [](const Line& a, const Line& b) { return a.atUs < b.atUs; });
  lines = std::move(merged);

  Timeline t;
  t.facts.dropped = span.dropped;
  t.facts.lines = lines.size();
  t.text = std::string(kTimelineHeader) + "\n";
  if (!lines.empty()) {
    t.facts.firstMicros = lines.front().atUs;
    t.facts.lastMicros = lines.back().atUs;
  }
  for (const Line& l : lines) {
    t.text += std::to_string((l.atUs - t.facts.firstMicros) / 1000) + "\t" + l.text + "\n";
  }
  for (const KeptRead& kept : reads) {
    if (lines.empty() || kept.atUs < t.facts.firstMicros) continue;
    t.reads.push_back(ReadPicture(kept));
    t.facts.reads.push_back(std::string(kept.why) + " at " +
                            std::to_string((kept.atUs - t.facts.firstMicros) / 1000) + " ms");
  }
  return t;
}

}  // namespace lanxi
