#include "hint/hint_marks.h"

#include <algorithm>

#include "game/game_profile.h"

namespace lanxi {

namespace {

// The gap between two samples is 5 pixels each way: a frame takes 2 on each side of it, and
// the path's 3-pixel line runs in its middle and overlaps the frames' edges.
static_assert(kSampleColumnPitch - kSampleWidth >= 2 * kFrameThickness + 1);
static_assert(kSampleRowPitch - kSampleHeight >= 2 * kFrameThickness + 1);

// The top-left pixel of the path's line where it passes the cell: in the lanes right of and
// below the cell's sample.
MarkRect LanePoint(CellPos p) {
  const MarkRect sample = SampleArea(p);
  return {sample.x + sample.width + (kSampleColumnPitch - kSampleWidth - kPathWidth) / 2,
          sample.y + sample.height + (kSampleRowPitch - kSampleHeight - kPathWidth) / 2, kPathWidth,
          kPathWidth};
}

void AddFrame(std::vector<MarkRect>& frames, CellPos p) {
  const MarkRect s = SampleArea(p);
  constexpr int t = kFrameThickness;
  frames.push_back({s.x - t, s.y - t, s.width + 2 * t, t});         // above
  frames.push_back({s.x - t, s.y + s.height, s.width + 2 * t, t});  // below
  frames.push_back({s.x - t, s.y, t, s.height});                    // left
  frames.push_back({s.x + s.width, s.y, t, s.height});              // right
}

}  // namespace

MarkRect SampleArea(CellPos p) {
  return {(p.column - 1) * kSampleColumnPitch + kSampleLeft,
          (p.row - 1) * kSampleRowPitch + kSampleTop, kSampleWidth, kSampleHeight};
}

MarkRect MarksArea() {
  const MarkRect first = SampleArea({1, 1});
  const MarkRect last = LanePoint({kColumns, kRows});
  return {first.x - kFrameThickness, first.y - kFrameThickness,
          last.x + last.width - (first.x - kFrameThickness),
          last.y + last.height - (first.y - kFrameThickness)};
}

HintMarks MarksFor(const TilePair& pair, const LinkPath& path) {
  HintMarks marks;
  AddFrame(marks.frames, pair.first);
  AddFrame(marks.frames, pair.second);
  for (std::size_t i = 0; i + 1 < path.points.size(); ++i) {
    const MarkRect a = LanePoint(path.points[i]);
    const MarkRect b = LanePoint(path.points[i + 1]);
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    marks.path.push_back(
        {left, top, std::max(a.x, b.x) + kPathWidth - left, std::max(a.y, b.y) + kPathWidth - top});
  }
  return marks;
}

}  // namespace lanxi
