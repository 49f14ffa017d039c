#include "diagnosis/timeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lanxi {
namespace {

FlightEvent RunEvent(std::int64_t atUs, const char* word) {
  return {atUs, FlightKind::kRun, {word, nullptr}, {}};
}

// The lines keep the ring's order, the order things happened in, even where an event's time
// lags the one before (timed to the ms, or another thread held before the lock); the captions
// of the span join them by time; the first line is at 0.
TEST(Timeline, KeepsTheRingsOrderAndMergesTheCaptionsOfItsSpan) {
  FlightSpan span;
  span.events = {RunEvent(10'000'000, "start"), RunEvent(10'004'700, "a"),
                 RunEvent(10'004'000, "b"), RunEvent(10'020'000, "stop")};
  span.dropped = 7;
  const std::vector<CaptionEntry> captions = {
      {9'000'000, 9'000'000, 1, "before the span"},
      {9'500'000, 10'010'000, 40, "1"},
      {10'015'000, 10'015'000, 1, "已结束当前点击"},
  };
  const Timeline t = MakeTimeline(span, captions, {});
  EXPECT_EQ(t.text,
            "ms\tevent\tfields\n"
            "0\trun\tstart\n"
            "0\tcaption\t1\t40 times, the last +510ms\n"
            "4\trun\ta\n"
            "4\trun\tb\n"
            "15\tcaption\t已结束当前点击\n"
            "20\trun\tstop\n");
  EXPECT_EQ(t.facts.lines, 6u);
  EXPECT_EQ(t.facts.dropped, 7u);
  EXPECT_EQ(t.facts.firstMicros, 10'000'000);
  EXPECT_EQ(t.facts.lastMicros, 10'020'000);
}

TEST(Timeline, ReadsOutsideTheSpanAreLeftOut) {
  FlightSpan span;
  span.events = {RunEvent(5'000'000, "start")};
  KeptRead before, within;
  before.atUs = 4'000'000;
  within.atUs = 5'250'000;
  within.why = "F4";
  for (KeptRead* r : {&before, &within}) {
    r->pictureWidth = 800;
    r->pictureHeight = 600;
    r->area = {14, 185, 2, 2};
    r->rgb565.assign(4, 0xFFFF);
    r->kinds.assign(209, 0);
  }
  const Timeline t = MakeTimeline(span, {}, {before, within});
  ASSERT_EQ(t.reads.size(), 1u);
  EXPECT_EQ(t.facts.reads, std::vector<std::string>{"F4 at 250 ms"});
  EXPECT_EQ(t.reads[0].Width(), 800);
  EXPECT_TRUE(MakeTimeline({}, {}, {within}).reads.empty());
}

}  // namespace
}  // namespace lanxi
