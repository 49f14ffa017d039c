#include "record/flight_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "record/flight_line.h"
#include "record/kept_reads.h"

namespace lanxi {
namespace {

FlightEvent Numbered(std::int64_t atUs, std::int32_t n) {
  return {atUs, FlightKind::kRead, {"F4", nullptr}, {n, 1, 0, 0}};
}

TEST(FlightRecorder, KeepsTheLastEventsInOrderAndCountsTheOnesItDropped) {
  FlightRecorder recorder;
  EXPECT_TRUE(recorder.Span().events.empty());
  const std::int64_t total = kFlightCapacity + 100;
  for (std::int64_t i = 0; i < total; ++i) recorder.Add(Numbered(i * 1000, std::int32_t(i)));
  const FlightSpan span = recorder.Span();
  ASSERT_EQ(span.events.size(), kFlightCapacity);
  EXPECT_EQ(span.dropped, 100u);
  EXPECT_EQ(span.events.front().numbers[0], 100);
  EXPECT_EQ(span.events.back().numbers[0], total - 1);
}

TEST(FlightRecorder, LeavesOutWhatIsOlderThanItsSpanBeforeTheLastEvent) {
  FlightRecorder recorder;
  recorder.Add(Numbered(0, 1));
  recorder.Add(Numbered(5'000'000, 2));
  recorder.Add(Numbered(5'000'000 + kFlightSpanUs, 3));
  const FlightSpan span = recorder.Span();
  ASSERT_EQ(span.events.size(), 2u);
  EXPECT_EQ(span.events[0].numbers[0], 2);
  EXPECT_EQ(span.dropped, 1u);
}

TEST(FlightRecorder, TwoThreadsWritingLoseNoEvent) {
  FlightRecorder recorder;
  const auto write = [&](std::int32_t from) {
    for (std::int32_t i = 0; i < 1000; ++i) recorder.Add(Numbered(i, from + i));
  };
  std::thread other(write, 10000);
  write(0);
  other.join();
  const FlightSpan span = recorder.Span();
  EXPECT_EQ(span.events.size(), 2000u);
  EXPECT_EQ(span.dropped, 0u);
}

TEST(FlightLine, EachFieldAsItsKindLaysItOut) {
  const auto [high, low] = FingerprintNumbers(0x0123456789ABCDEFull);
  const struct {
    FlightEvent event;
    std::string line;
  } cases[] = {
      {{0, FlightKind::kClick, {"first", "SendInput"}, {432, 377, 5, 7}},
       "click\tfirst\t432,377\tc5r7\tSendInput"},
      {{0, FlightKind::kClickRefused, {"second", "covered"}, {-3, 0, 19, 11}},
       "click refused\tsecond\t-3,0\tc19r11\tcovered"},
      {{0, FlightKind::kLook, {"outstayed", "selected"}, {1, 2, 3, 4, 512}},
       "look\tc1r2\tc3r4\toutstayed\tselected\t512ms"},
      {{0, FlightKind::kRead, {"F4", nullptr}, {144, 36, high, low}},
       "read\tF4\t144 tiles\t36 kinds\t0123456789abcdef"},
      {{0, FlightKind::kRun, {"stop", nullptr}, {}}, "run\tstop"},
      {{0, FlightKind::kRun, {nullptr, "F4"}, {}}, "run\t-\tF4"},
      {{0, FlightKind::kLearnt, {"instant", nullptr}, {}}, "learnt\tinstant"},
  };
  for (const auto& c : cases) EXPECT_EQ(FlightLine(c.event), c.line);
}

Bitmap Picture(std::int32_t width, std::int32_t height, std::int16_t depth) {
  Bitmap b;
  b.Create(width, height, depth, 0x00102030);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      b.SetPixel(x, y, std::uint32_t(x * 8 % 256) << 16 | std::uint32_t(y * 8 % 256));
  return b;
}

TEST(KeptReads, KeepTheLastThreeAreasAtSixteenBitsAPixelClippedToThePicture) {
  for (const std::int16_t depth : {24, 32}) {
    SCOPED_TRACE(depth);
    KeptReads kept;
    const Bitmap picture = Picture(40, 30, depth);
    const std::vector<std::int32_t> kinds(209, 2);
    for (int i = 0; i < 4; ++i)
      kept.Keep(i * 10, "F4", PictureFingerprint(picture), picture, {10, 5, 50, 20}, kinds);
    const std::vector<KeptRead> reads = kept.Reads();
    ASSERT_EQ(reads.size(), kKeptReads);
    EXPECT_EQ(reads.front().atUs, 10);
    EXPECT_EQ(reads.back().atUs, 30);
    EXPECT_EQ(reads.back().area, (PixelRect{10, 5, 30, 20}));  // clipped at the right edge
    EXPECT_EQ(reads.back().kinds, kinds);
    const Bitmap back = KeptPicture(reads.back());
    ASSERT_EQ(back.Width(), 40);
    ASSERT_EQ(back.Height(), 30);
    EXPECT_EQ(back.GetPixel(0, 0), 0u);  // outside the area: black
    for (const auto& [x, y] : {std::pair{10, 5}, {39, 24}, {25, 15}}) {
      const std::uint32_t was = picture.GetPixel(x, y), is = back.GetPixel(x, y);
      for (const int shift : {0, 8, 16})  // each channel within 5 or 6 bits' rounding
        EXPECT_NEAR(int(was >> shift & 255), int(is >> shift & 255), 8) << x << "," << y;
    }
  }
}

TEST(KeptReads, AFingerprintTellsPicturesApart) {
  Bitmap a = Picture(40, 30, 24), b = a;
  EXPECT_EQ(PictureFingerprint(a), PictureFingerprint(b));
  b.SetPixel(39, 29, 0x00FFFFFF);
  EXPECT_NE(PictureFingerprint(a), PictureFingerprint(b));
  EXPECT_EQ(PictureFingerprint(Bitmap{}), 0u);
}

}  // namespace
}  // namespace lanxi
