#include "hint/hint_marks.h"

#include <gtest/gtest.h>

#include "game/game_profile.h"

namespace lanxi {
namespace {

bool Overlaps(const MarkRect& a, const MarkRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The places the player reads: every tile sample and the screens' probe regions.
std::vector<MarkRect> ReadPlaces() {
  std::vector<MarkRect> places;
  for (int index = 1; index <= kCellCount; ++index) places.push_back(SampleArea(CellPosOf(index)));
  for (const ProbeRegion& r : {kReadyRegion1, kReadyRegion2, kPlayingRegion1, kPlayingRegion2})
    places.push_back({r.x, r.y, r.width, r.height});
  return places;
}

TEST(HintMarks, StayOffEverythingThePlayerReads) {
  // Paths to and along each edge of the board and across its middle.
  const LinkPath paths[] = {
      {{{1, 1}, {19, 1}}},
      {{{1, 11}, {1, 1}, {19, 1}, {19, 11}}},
      {{{2, 5}, {2, 11}, {18, 11}, {18, 6}}},
      {{{10, 6}, {10, 3}, {4, 3}}},
  };
  const std::vector<MarkRect> places = ReadPlaces();
  for (const LinkPath& path : paths) {
    const HintMarks marks = MarksFor({path.points.front(), path.points.back()}, path);
    ASSERT_EQ(marks.frames.size(), 8u);
    ASSERT_EQ(marks.path.size(), path.points.size() - 1);
    std::vector<MarkRect> all = marks.frames;
    all.insert(all.end(), marks.path.begin(), marks.path.end());
    const MarkRect area = MarksArea();
    for (const MarkRect& mark : all) {
      EXPECT_GT(mark.width, 0);
      EXPECT_GT(mark.height, 0);
      EXPECT_TRUE(mark.x >= area.x && mark.y >= area.y &&
                  mark.x + mark.width <= area.x + area.width &&
                  mark.y + mark.height <= area.y + area.height);
      for (const MarkRect& place : places)
        EXPECT_FALSE(Overlaps(mark, place)) << mark.x << "," << mark.y << " " << mark.width << "x"
                                            << mark.height << " over " << place.x << "," << place.y;
    }
  }
}

TEST(HintMarks, FramesHugTheTilesAndThePathJoinsThem) {
  const LinkPath path{{{3, 4}, {3, 2}, {8, 2}}};
  const HintMarks marks = MarksFor({{3, 4}, {8, 2}}, path);
  const MarkRect sample = SampleArea({3, 4});
  // The first tile's frame closes round its sample, right against it.
  const MarkRect bounds{sample.x - kFrameThickness, sample.y - kFrameThickness,
                        sample.width + 2 * kFrameThickness, sample.height + 2 * kFrameThickness};
  for (int i = 0; i < 4; ++i) {
    const MarkRect& bar = marks.frames[i];
    EXPECT_GE(bar.x, bounds.x);
    EXPECT_GE(bar.y, bounds.y);
    EXPECT_LE(bar.x + bar.width, bounds.x + bounds.width);
    EXPECT_LE(bar.y + bar.height, bounds.y + bounds.height);
  }
  // Each leg meets the next, the first touches the first frame and the last the second.
  EXPECT_TRUE(Overlaps(marks.path[0], marks.path[1]));
  EXPECT_TRUE(Overlaps(marks.path[0], {bounds.x, bounds.y, bounds.width + 1, bounds.height + 1}));
  const MarkRect end = SampleArea({8, 2});
  EXPECT_TRUE(Overlaps(marks.path[1], {end.x, end.y, end.width + kFrameThickness + 1,
                                       end.height + kFrameThickness + 1}));
  // A leg along a row is a horizontal bar, one along a column a vertical one.
  EXPECT_EQ(marks.path[0].width, kPathWidth);
  EXPECT_EQ(marks.path[1].height, kPathWidth);
}

}  // namespace
}  // namespace lanxi
