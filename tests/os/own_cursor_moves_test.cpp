#include "os/own_cursor_moves.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace lanxi {
namespace {

TEST(OwnCursorMoves, AMoveOntoAPointSetWithinASecondIsOwn) {
  OwnCursorMoves moves;
  moves.Record({100, 200}, 5000);
  moves.Record({300, 400}, 5100);
  struct Case {
    ScreenPoint point;
    std::uint32_t tick;
    bool own;
  };
  const Case cases[] = {
      {{100, 200}, 5000, true},  {{100, 200}, 6000, true},  // up to a second later
      {{100, 200}, 6001, false}, {{300, 400}, 6100, true},
      {{102, 198}, 5050, true},  // the system's rounding of a stretched point
      {{103, 200}, 5050, false}, {{100, 197}, 5050, false},
      {{100, 200}, 4999, false},  // before it was set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " at " << c.tick);
    EXPECT_EQ(moves.IsOwn(c.point, c.tick), c.own);
  }
  EXPECT_FALSE(OwnCursorMoves().IsOwn({0, 0}, 0));  // nothing recorded: not even the origin
}

// A position handed back long after the program made it is its own while the point is kept;
// a click's repeated point (the warp and the buttons, each in two forms) takes one place.
TEST(OwnCursorMoves, EveryKeptPointStaysOwnHoweverLongAgo) {
  OwnCursorMoves moves;
  moves.Record({10, 10}, 1000);
  moves.Record({15, 15}, 1000);  // its stretched form
  for (std::uint32_t t = 1001; t < 1300; ++t) {
    moves.Record({10, 10}, t);
    moves.Record({15, 15}, t);
  }
  for (std::size_t i = 0; i + 2 < OwnCursorMoves::kKept; ++i)
    moves.Record({100 + static_cast<int>(i), 50}, 90000);
  EXPECT_TRUE(moves.AmongTheKept({10, 10}));
  EXPECT_TRUE(moves.AmongTheKept({16, 13}));  // the system's rounding
  EXPECT_TRUE(moves.AmongTheKept({100, 50}));
  EXPECT_FALSE(moves.AmongTheKept({40, 40}));
  moves.Record({7, 7}, 90001);  // the oldest gives way
  EXPECT_FALSE(moves.AmongTheKept({10, 10}));
  EXPECT_FALSE(OwnCursorMoves().AmongTheKept({0, 0}));
}

TEST(OwnCursorMoves, KeepsTheLastFewAndSurvivesTheTickCountWrapping) {
  OwnCursorMoves moves;
  constexpr int kKept = static_cast<int>(OwnCursorMoves::kKept);
  // Points recorded faster than any run makes them, all within the second that keeps them.
  const auto tickOf = [](int i) { return 100 + static_cast<std::uint32_t>(i / 4); };
  for (int i = 0; i < kKept + 1; ++i) moves.Record({10 * i, 10 * i}, tickOf(i));
  const std::uint32_t now = tickOf(kKept) + 1;
  EXPECT_FALSE(moves.IsOwn({0, 0}, now));  // the oldest gave way
  for (int i = 1; i <= kKept; ++i) EXPECT_TRUE(moves.IsOwn({10 * i, 10 * i}, now)) << i;
  EXPECT_TRUE(moves.RecordedWithin(now, 1));
  EXPECT_FALSE(moves.RecordedWithin(now + 2, 1));
  EXPECT_FALSE(OwnCursorMoves().RecordedWithin(0, 1000));

  OwnCursorMoves wrapping;
  wrapping.Record({5, 5}, 0xFFFFFF00u);
  EXPECT_TRUE(wrapping.IsOwn({5, 5}, 0x00000010u));  // 272 ms later, past the wrap
  EXPECT_FALSE(wrapping.IsOwn({5, 5}, 0x00000400u));
}

// What a stop for the user's hand tells of the own points: the nearest kept one, however old,
// how far (the larger axis) and how long before; of equally near ones the latest.
TEST(OwnCursorMoves, TheNearestKeptPointSaysHowFarAndHowLongBefore) {
  OwnCursorMoves moves;
  moves.Record({100, 100}, 1000);
  moves.Record({130, 100}, 1500);
  moves.Record({100, 110}, 1900);
  moves.Record({100, 100}, 1950);  // again, not the last: a place of its own
  struct Case {
    ScreenPoint point;
    std::uint32_t tick;
    NearestOwnPoint nearest;
  };
  const Case cases[] = {
      {{100, 100}, 2000, {0, 50}},   // the later of the two records of the point
      {{104, 97}, 2000, {4, 50}},    // the larger axis
      {{128, 105}, 2000, {5, 500}},  // nearer beats more recent
      {{100, 105}, 2000, {5, 50}},   // halfway: the latest
      {{100, 100}, 1940, {0, -10}},  // looked at before the last record: no wrap to 49 days
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " at " << c.tick);
    const NearestOwnPoint n = moves.Nearest(c.point, c.tick);
    EXPECT_EQ(n.distancePx, c.nearest.distancePx);
    EXPECT_EQ(n.agoMs, c.nearest.agoMs);
  }
  const NearestOwnPoint none = OwnCursorMoves().Nearest({0, 0}, 5);
  EXPECT_EQ(none.distancePx, -1);
  EXPECT_EQ(none.agoMs, -1);
}

}  // namespace
}  // namespace lanxi
