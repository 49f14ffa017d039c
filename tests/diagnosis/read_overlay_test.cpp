// The read drawn over the game's picture: every mark lies on the sample geometry, the tiles
// stay visible, equal kinds carry equal labels, and the next pair and the probes stand out.
#include "diagnosis/read_overlay.h"

#include <gtest/gtest.h>

#include "tests/board/board_picture.h"
#include "tests/fake/watcher_fixture.h"

namespace lanxi {
namespace {

using board_picture::SampleX;
using board_picture::SampleY;

constexpr CellPos kPairA1{1, 1}, kPairA2{2, 1}, kPairB1{5, 5}, kPairB2{9, 5}, kLone{19, 11};
constexpr CellPos kEmpty{3, 3}, kCovered{10, 6};

// A game in progress: its probes' pixels, two pairs and a lone tile on an even background.
Bitmap GamePicture() {
  fake::Picture p(800, 600);
  fake::PaintPlayingScreen(p);
  board_picture::DrawTile(p, kPairA1, 11);
  board_picture::DrawTile(p, kPairA2, 11);
  board_picture::DrawTile(p, kPairB1, 12);
  board_picture::DrawTile(p, kPairB2, 12);
  board_picture::DrawTile(p, kLone, 13);
  board_picture::DrawTile(p, kCovered, 14);
  Bitmap bitmap;
  bitmap.LoadBmpBytes(p.ToSnapshotBmp());
  return bitmap;
}

struct Drawn {
  Bitmap before = GamePicture();
  PictureRead read;
  Bitmap after;

  Drawn() {
    CellMask unseen;
    unseen.set(static_cast<std::size_t>(CellIndex(kCovered) - 1));
    read = ReadPicture(before, BoardGrid{}, unseen);
    after = before;
    DrawOverlay(after, ReadOverlay(read));
  }
  bool Changed(int x, int y) const { return before.GetPixel(x, y) != after.GetPixel(x, y); }
  // The pixels of a one-glyph label's plate, inside its sample's bottom-left corner.
  std::vector<std::uint32_t> Label(CellPos pos) const {
    std::vector<std::uint32_t> pixels;
    for (int y = 15; y < 29; ++y)
      for (int x = 1; x < 11; ++x)
        pixels.push_back(after.GetPixel(SampleX(pos) + x, SampleY(pos) + y));
    return pixels;
  }
};

TEST(ReadOverlay, ReadsThePictureAsF4Does) {
  const Drawn d;
  const auto kind = [&](CellPos p) { return d.read.kinds[CellIndex(p) - 1]; };
  EXPECT_GT(kind(kPairA1), 0);
  EXPECT_EQ(kind(kPairA1), kind(kPairA2));
  EXPECT_EQ(kind(kPairB1), kind(kPairB2));
  EXPECT_NE(kind(kPairA1), kind(kPairB1));
  EXPECT_EQ(kind(kEmpty), 0);
  EXPECT_EQ(kind(kCovered), kCoveredKind);
  EXPECT_EQ(d.read.next, (TilePair{kPairA1, kPairA2}));
  ASSERT_EQ(d.read.probes[0].label, "R1");
  EXPECT_FALSE(d.read.probes[0].matches);
  EXPECT_FALSE(d.read.probes[1].matches);
  EXPECT_TRUE(d.read.probes[2].matches);
  EXPECT_TRUE(d.read.probes[3].matches);
}

TEST(ReadOverlay, EveryPlaceIsFramedOnItsSampleRectangleAndItsTileStaysVisible) {
  const Drawn d;
  struct Case {
    CellPos pos;
    std::uint32_t frame;
  };
  const Case cases[] = {{kPairA1, 0x00FFFF00},
                        {kPairB2, 0x00FFFF00},
                        {kLone, 0x00FFFF00},
                        {kEmpty, 0x00A0A0A0},
                        {kCovered, 0x000080FF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.pos.column << " row " << c.pos.row);
    const int x = SampleX(c.pos), y = SampleY(c.pos);
    EXPECT_EQ(SampleRect(c.pos), (PixelRect{x, y, kSampleWidth, kSampleHeight}));
    // The frame is the sample's own outermost pixels, nothing beside it.
    for (const auto& [fx, fy] : {std::pair{x, y + 20}, {x + 25, y + 20}, {x + 20, y + 29}})
      EXPECT_EQ(d.after.GetPixel(fx, fy), c.frame);
    EXPECT_EQ(d.after.GetPixel(x + 20, y), c.frame);
    EXPECT_FALSE(d.Changed(x - 1, y + 20));
    EXPECT_FALSE(d.Changed(x + 26, y + 20));
    EXPECT_FALSE(d.Changed(x + 20, y + 30));
    // Away from the label the picture shows through.
    EXPECT_FALSE(d.Changed(x + 20, y + 20));
    EXPECT_FALSE(d.Changed(x + 5, y + 5));
  }
  // An empty place has a plate in its middle; a tile has none there.
  EXPECT_TRUE(d.Changed(SampleX(kEmpty) + 13, SampleY(kEmpty) + 15));
  EXPECT_FALSE(d.Changed(SampleX(kLone) + 13, SampleY(kLone) + 15));
}

TEST(ReadOverlay, EqualKindsCarryEqualLabels) {
  const Drawn d;  // kinds 1, 2 and 3 in scan order, and the covered place's "?"
  EXPECT_EQ(d.Label(kPairA1), d.Label(kPairA2));
  EXPECT_EQ(d.Label(kPairB1), d.Label(kPairB2));
  EXPECT_NE(d.Label(kPairA1), d.Label(kPairB1));
  EXPECT_NE(d.Label(kPairB1), d.Label(kLone));
  EXPECT_NE(d.Label(kLone), d.Label(kCovered));
}

TEST(ReadOverlay, TheNextPairAndTheProbesStandOut) {
  const Drawn d;
  constexpr std::uint32_t kNext = 0x00FF00FF;
  for (CellPos pos : {kPairA1, kPairA2}) {
    EXPECT_EQ(d.after.GetPixel(SampleX(pos) - 3, SampleY(pos) + 15), kNext);
    EXPECT_EQ(d.after.GetPixel(SampleX(pos) + 10, SampleY(pos) + 32), kNext);
  }
  EXPECT_FALSE(d.Changed(SampleX(kPairB1) - 3, SampleY(kPairB1) + 15));
  // A cross where each click lands: 31 * column - 2, 34 * row + 163 from the corner.
  for (const auto& [x, y] : {std::pair{29, 197}, {60, 197}}) {
    EXPECT_EQ(d.after.GetPixel(x, y), kNext);
    EXPECT_EQ(d.after.GetPixel(x + 3, y), kNext);
    EXPECT_EQ(d.after.GetPixel(x, y - 3), kNext);
    EXPECT_EQ(d.after.GetPixel(x + 1, y + 1), 0u);  // its dark outline
  }

  for (const ProbeAnswer& probe : d.read.probes) {
    SCOPED_TRACE(probe.label);
    const ProbeRegion& r = probe.region;
    EXPECT_EQ(d.after.GetPixel(r.x - 3, r.y), probe.matches ? 0x0000C000u : 0x000000FFu);
    // The probed pixels themselves are left as the game showed them.
    for (int y = r.y - 1; y <= r.y + r.height; ++y)
      for (int x = r.x - 1; x <= r.x + r.width; ++x) EXPECT_FALSE(d.Changed(x, y));
  }
}

}  // namespace
}  // namespace lanxi
