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

// A position handed back long after the program stopped moving the cursor is its own when it is
// one of the points of its last second of moves.
TEST(OwnCursorMoves, ThePointsOfTheLastSecondOfMovesStayKnownHoweverLongAgo) {
  OwnCursorMoves moves;
  moves.Record({10, 10}, 1000);
  moves.Record({20, 20}, 4500);
  moves.Record({30, 30}, 5000);
  EXPECT_TRUE(moves.AmongTheLast({20, 20}, 1000));
  EXPECT_TRUE(moves.AmongTheLast({31, 29}, 1000));
  EXPECT_FALSE(moves.AmongTheLast({10, 10}, 1000));  // long before the last
  EXPECT_FALSE(moves.AmongTheLast({40, 40}, 1000));
  EXPECT_FALSE(OwnCursorMoves().AmongTheLast({0, 0}, 1000));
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

}  // namespace
}  // namespace lanxi
