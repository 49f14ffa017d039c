#include "image/bitmap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/little_endian.h"

namespace lanxi {
namespace {

// A BMP file with a 40-byte information header: the given colour table (4 bytes an entry)
// and pixel rows follow the headers directly. The loader's independent oracle, not the
// player's snapshot writer: it writes forms the player never does (colour tables, other
// depths, odd sizes and fields), so it lays the fields out itself.
Bytes MakeBmp(std::int32_t width, std::int32_t height, std::uint16_t depth, const Bytes& table,
              const Bytes& rows, std::uint32_t coloursUsed = 0, std::uint32_t imageSize = 0,
              std::int32_t resolution = 0) {
  // Zero-filled, so the fields not written below, such as the reserved bytes at 6 and the
  // compression at 30, are zero.
  Bytes b(54 + table.size() + rows.size(), 0);
  b[0] = 'B';
  b[1] = 'M';
  WriteLe32(b, 2, static_cast<std::uint32_t>(b.size()));
  // The pixels start after the table: a table of 4 entries takes 16 bytes, so they start at byte
  // 70.
  WriteLe32(b, 10, static_cast<std::uint32_t>(54 + table.size()));
  WriteLe32(b, 14, 40);
  WriteLe32(b, 18, static_cast<std::uint32_t>(width));
  WriteLe32(b, 22, static_cast<std::uint32_t>(height));
  WriteLe16(b, 26, 1);
  WriteLe16(b, 28, depth);
  WriteLe32(b, 34, imageSize);
  WriteLe32(b, 38, static_cast<std::uint32_t>(resolution));
  WriteLe32(b, 42, static_cast<std::uint32_t>(resolution));
  WriteLe32(b, 46, coloursUsed);
  std::copy(table.begin(), table.end(), b.begin() + 54);
  std::copy(rows.begin(), rows.end(), b.begin() + 54 + static_cast<std::ptrdiff_t>(table.size()));
  return b;
}

// The 90-byte 4 x 3 24-bit picture: every pixel byte distinct, padding zero.
Bytes ReferenceBmp4x3() {
  // Four pixels of 3 bytes fill a 12-byte row exactly, so the rows need no padding and the bytes
  // run from 0x10 to 0x33.
  Bytes rows(36, 0);
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 12; ++i) rows[r * 12 + i] = static_cast<std::uint8_t>(0x10 + r * 12 + i);
  // The image size and resolution are given although other callers leave them zero: a round trip
  // that dropped these fields would then show.
  return MakeBmp(4, 3, 24, {}, rows, 0, 36, 3780);
}

// The length follows from the row: 26 pixels take 78 bytes, padded to 80, and 30 such rows plus 54
// header bytes make 2454. The expected image size, resolution and pixels all stay zero, which is
// what Create must give without a fill colour.
TEST(Bitmap, CreatedTileSampleSerialisesToTheExact2454Bytes) {
  Bitmap s;
  ASSERT_TRUE(s.Create(26, 30, 24));
  Bytes expected(2454, 0);
  expected[0] = 'B';
  expected[1] = 'M';
  WriteLe32(expected, 2, 2454);
  WriteLe32(expected, 10, 54);
  WriteLe32(expected, 14, 40);
  WriteLe32(expected, 18, 26);
  WriteLe32(expected, 22, 30);
  WriteLe16(expected, 26, 1);
  WriteLe16(expected, 28, 24);
  EXPECT_EQ(s.ToBmpBytes(), expected);
  EXPECT_EQ(s.BitDepth(), 24);
  EXPECT_EQ(s.Stride(), 80);
}

TEST(Bitmap, CreateWithFillSetsEveryPixelAndKeepsPaddingZero) {
  Bitmap s;
  ASSERT_TRUE(s.Create(3, 2, 24, 0x00123456u));
  const Bytes bytes = s.ToBmpBytes();
  ASSERT_EQ(bytes.size(), 54u + 2 * 12);
  // The fill's low byte 0x56 is red and is stored last of the three. Three pixels take 9 bytes, so
  // 3 bytes of padding follow, and the fill must not run into them.
  const Bytes row = {0x12, 0x34, 0x56, 0x12, 0x34, 0x56, 0x12, 0x34, 0x56, 0, 0, 0};
  EXPECT_EQ(Bytes(bytes.begin() + 54, bytes.begin() + 66), row);
  EXPECT_EQ(Bytes(bytes.begin() + 66, bytes.end()), row);
}

TEST(Bitmap, ReferenceBmpRoundTripsByteForByte) {
  const Bytes original = ReferenceBmp4x3();
  ASSERT_EQ(original.size(), 90u);
  Bitmap b;
  ASSERT_TRUE(b.LoadBmpBytes(original));
  EXPECT_EQ(b.ToBmpBytes(), original);
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(b.Height(), 3);

  // A 3 x 2 block equal to its own top-left pixels, copied in from a twin and within itself.
  Bitmap twin;
  ASSERT_TRUE(twin.LoadBmpBytes(original));
  // The arguments are the source corner, the size, the destination and its corner. The block
  // equals what it overwrites, so a wrong offset or row order would show as a changed byte.
  EXPECT_TRUE(twin.CopyRegion(0, 0, 3, 2, &b, 0, 0));
  EXPECT_EQ(b.ToBmpBytes(), original);
  // A null destination means the bitmap itself.
  EXPECT_TRUE(b.CopyRegion(0, 0, 3, 2, nullptr, 0, 0));
  EXPECT_EQ(b.ToBmpBytes(), original);
}

TEST(Bitmap, FileHeaderIsRebuiltAndInformationHeaderKept) {
  // A file whose own header says a wrong total length and a gap before the pixels.
  Bytes file = ReferenceBmp4x3();
  // The gap moves the pixels to byte 56, so the loader has to follow the offset field and not
  // assume 54. The output closes the gap and writes the length 90, the offset 54 and zero reserved
  // bytes again.
  file.insert(file.begin() + 54, {0xAA, 0xBB});
  WriteLe32(file, 2, 60);  // not larger than the length: accepted
  WriteLe32(file, 6, 0x01020304);
  WriteLe32(file, 10, 56);
  Bitmap b;
  ASSERT_TRUE(b.LoadBmpBytes(file));
  EXPECT_EQ(b.ToBmpBytes(), ReferenceBmp4x3());
}

TEST(Bitmap, PixelDataLongerThanTheImageIsCutToStrideTimesHeight) {
  Bytes file = ReferenceBmp4x3();
  // The file is now 91 bytes while its length field still says 90. Only 3 rows of 12 bytes belong
  // to the image, so the extra byte must not come out again.
  file.push_back(0x99);
  Bitmap b;
  ASSERT_TRUE(b.LoadBmpBytes(file));
  EXPECT_EQ(b.ToBmpBytes(), ReferenceBmp4x3());
}

TEST(Bitmap, TwentyFourBitColoursAreStoredBlueGreenRed) {
  Bitmap b;
  ASSERT_TRUE(b.Create(2, 2, 24));
  ASSERT_TRUE(b.SetPixel(1, 0, 0x00123456u));  // red 0x56, green 0x34, blue 0x12
  const Bytes bytes = b.ToBmpBytes();
  // Line 0 is the top line, stored last: row 1 of the pixel data, pixel 1 at byte 3.
  EXPECT_THAT(Bytes(bytes.begin() + 54 + 8 + 3, bytes.begin() + 54 + 8 + 6),
              ::testing::ElementsAre(0x12, 0x34, 0x56));
  EXPECT_EQ(b.GetPixel(1, 0), 0x00123456u);
  EXPECT_EQ(b.GetPixel(1, 1), 0u);
}

TEST(Bitmap, PixelAccessOutsideTheImageFailsAndChangesNothing) {
  Bitmap b;
  ASSERT_TRUE(b.Create(26, 30, 24, 0x00ABCDEFu));
  const Bytes before = b.ToBmpBytes();
  // The first two points lie just past the last column and the last row. The INT_MAX pair would
  // overflow if the byte offset were worked out before the range check.
  for (auto [x, y] : {std::pair{26, 0}, {0, 30}, {-1, 0}, {0, -1}, {INT_MAX, INT_MAX}}) {
    EXPECT_FALSE(b.SetPixel(x, y, 0x00123456u)) << x << "," << y;
    // A failed read gives 0, the same as a black pixel, so callers can't tell the two apart by the
    // value.
    EXPECT_EQ(b.GetPixel(x, y), 0u) << x << "," << y;
  }
  EXPECT_EQ(b.ToBmpBytes(), before);
  // The last valid corner still reads, so the limits aren't one too tight.
  EXPECT_EQ(b.GetPixel(25, 29), 0x00ABCDEFu);
}

TEST(Bitmap, FailedCreateOrLoadLeavesTheBitmapEmpty) {
  Bitmap b;
  EXPECT_EQ(b.BitDepth(), -1);
  EXPECT_TRUE(b.ToBmpBytes().empty());
  // The depth of an empty bitmap is -1, and handing it straight on to Create must fail like any
  // other unsupported depth.
  EXPECT_FALSE(b.Create(26, 30, b.BitDepth()));
  EXPECT_TRUE(b.Empty());

  struct Case {
    std::int32_t width, height;
    std::int16_t depth;
  };
  // The last two sizes are positive but far too big: a row of INT_MAX pixels at 32 bits alone
  // takes about 8.6 thousand million bytes, more than 32-bit arithmetic holds.
  for (const Case& c : {Case{26, 30, 7}, Case{0, 30, 24}, Case{26, 0, 24}, Case{-1, 30, 24},
                        Case{26, -30, 24}, Case{INT_MAX, INT_MAX, 32}, Case{INT_MAX, 2, 32}}) {
    // Starts each case from a real image, so that being empty afterwards is the work of the failed
    // call.
    ASSERT_TRUE(b.Create(4, 3, 24, 0x00FFFFFFu));
    EXPECT_FALSE(b.Create(c.width, c.height, c.depth)) << c.width << "x" << c.height;
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.BitDepth(), -1);
    EXPECT_EQ(b.GetPixel(0, 0), 0u);
    EXPECT_FALSE(b.SetPixel(0, 0, 1));
    EXPECT_TRUE(b.ToBmpBytes().empty());
  }

  ASSERT_TRUE(b.LoadBmpBytes(ReferenceBmp4x3()));
  EXPECT_FALSE(b.LoadBmpBytes({}));
  EXPECT_TRUE(b.Empty());
  EXPECT_TRUE(b.ToBmpBytes().empty());
}

TEST(Bitmap, LoadingAgainGivesExactlyTheNewImage) {
  // One bitmap loaded again and again (as captures are) holds nothing of the earlier loads.
  Bitmap paletted;
  ASSERT_TRUE(paletted.Create(9, 5, 8));
  Bitmap wide;
  ASSERT_TRUE(wide.Create(40, 20, 24, 0x00123456u));
  // The order makes the reused bitmap shrink from 2454 to 90 bytes, take on a colour table and
  // then drop it again, so leftovers of size, table or depth would show.
  const std::vector<Bytes> images = {wide.ToBmpBytes(), ReferenceBmp4x3(), paletted.ToBmpBytes(),
                                     wide.ToBmpBytes()};
  Bitmap reused;
  for (const Bytes& image : images) {
    ASSERT_TRUE(reused.LoadBmpBytes(image));
    Bitmap fresh;
    ASSERT_TRUE(fresh.LoadBmpBytes(image));
    EXPECT_EQ(reused.ToBmpBytes(), fresh.ToBmpBytes());
    EXPECT_EQ(reused.Width(), fresh.Width());
    EXPECT_EQ(reused.BitDepth(), fresh.BitDepth());
  }
}

TEST(Bitmap, MalformedBmpBytesAreRejectedWithoutReadingOutside) {
  const Bytes good = ReferenceBmp4x3();
  // Each use changes a fresh copy of the good file, so a case differs from a loadable file only by
  // its own change.
  auto with = [&](auto change) {
    Bytes b = good;
    change(b);
    return b;
  };
  Bytes table256(256 * 4, 0x40);
  struct Case {
    std::string name;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"shorter than 54", Bytes(good.begin(), good.begin() + 53)},
      {"not BM", with([](Bytes& b) { b[1] = 'N'; })},
      {"file size above length", with([](Bytes& b) { WriteLe32(b, 2, 91); })},
      {"header size 108", with([](Bytes& b) { WriteLe32(b, 14, 108); })},
      {"header size 0", with([](Bytes& b) { WriteLe32(b, 14, 0); })},
      {"depth 7", with([](Bytes& b) { WriteLe16(b, 28, 7); })},
      {"depth 0", with([](Bytes& b) { WriteLe16(b, 28, 0); })},
      {"compressed", with([](Bytes& b) { WriteLe32(b, 30, 1); })},
      {"negative height", with([](Bytes& b) { WriteLe32(b, 22, static_cast<std::uint32_t>(-3)); })},
      {"zero width", with([](Bytes& b) { WriteLe32(b, 18, 0); })},
      {"negative width", with([](Bytes& b) { WriteLe32(b, 18, 0x80000000u); })},
      {"pixel data one byte short", Bytes(good.begin(), good.end() - 1)},
      {"offset at the end", with([](Bytes& b) { WriteLe32(b, 10, 90); })},
      {"offset far outside", with([](Bytes& b) { WriteLe32(b, 10, 0xFFFFFFF0u); })},
      {"offset leaves too few rows", with([](Bytes& b) { WriteLe32(b, 10, 58); })},
      {"huge width", with([](Bytes& b) { WriteLe32(b, 18, 0x7FFFFFFF); })},
      {"huge height", with([](Bytes& b) { WriteLe32(b, 22, 0x7FFFFFFF); })},
      {"huge width and height at 32 bits", with([](Bytes& b) {
         WriteLe32(b, 18, 0x7FFFFFFF);
         WriteLe32(b, 22, 0x7FFFFFFF);
         WriteLe16(b, 28, 32);
       })},
      {"colour count past the input", with([](Bytes& b) { WriteLe32(b, 46, 0xFFFFFFFFu); })},
      {"8-bit colour table cut short", MakeBmp(4, 1, 8, Bytes(100, 0), Bytes(4, 0))},
      {"core header cut short",
       [] {
         // The 54 bytes pass the shortest length, but the 12-byte header ends at byte 26, which
         // leaves 28 bytes for a table of 768.
         Bytes b(54, 0);
         b[0] = 'B';
         b[1] = 'M';
         WriteLe32(b, 14, 12);
         WriteLe16(b, 18, 2);
         WriteLe16(b, 20, 2);
         WriteLe16(b, 22, 1);
         WriteLe16(b, 24, 8);  // 256 three-byte entries do not fit
         WriteLe32(b, 10, 50);
         return b;
       }()},
  };
  for (const Case& c : cases) {
    Bitmap b;
    // Loads a good image first, so the checks below also prove that a rejected load clears what
    // was there.
    ASSERT_TRUE(b.LoadBmpBytes(good));
    EXPECT_FALSE(b.LoadBmpBytes(c.bytes)) << c.name;
    EXPECT_TRUE(b.Empty()) << c.name;
    EXPECT_TRUE(b.ToBmpBytes().empty()) << c.name;
  }
}

TEST(Bitmap, CoreHeaderIsWidenedAndItsColourTableToo) {
  // 12-byte header, 2 x 1 pixels at 8 bits, colours 0 and 1 of a 256-entry 3-byte table.
  Bytes b(14 + 12 + 256 * 3 + 4, 0);
  // The length field at byte 2 stays zero here, and the file must load all the same.
  b[0] = 'B';
  b[1] = 'M';
  WriteLe32(b, 10, 14 + 12 + 256 * 3);
  WriteLe32(b, 14, 12);
  WriteLe16(b, 18, 2);
  WriteLe16(b, 20, 1);
  WriteLe16(b, 22, 1);
  WriteLe16(b, 24, 8);
  b[26 + 3] = 0x11;  // entry 1: blue 0x11, green 0x22, red 0x33
  b[26 + 4] = 0x22;
  b[26 + 5] = 0x33;
  b[14 + 12 + 256 * 3] = 1;
  Bitmap bitmap;
  ASSERT_TRUE(bitmap.LoadBmpBytes(b));
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0x00112233u);
  EXPECT_EQ(bitmap.GetPixel(1, 0), 0u);
  const Bytes out = bitmap.ToBmpBytes();
  // The table grows from 256 entries of 3 bytes to 256 of 4, so the pixels move to byte 1078,
  // followed by one row of 2 pixels padded to 4 bytes.
  ASSERT_EQ(out.size(), 54u + 1024 + 4);
  EXPECT_EQ(ReadLe32(out, 10), 54u + 1024);
  Bytes header(40, 0);
  WriteLe32(header, 0, 40);
  WriteLe32(header, 4, 2);
  WriteLe32(header, 8, 1);
  WriteLe16(header, 12, 1);
  WriteLe16(header, 14, 8);
  EXPECT_EQ(Bytes(out.begin() + 14, out.begin() + 54), header);
  // Entry 1 now starts at 54 + 4 = 58 and has gained a zero fourth byte.
  EXPECT_THAT(Bytes(out.begin() + 58, out.begin() + 62),
              ::testing::ElementsAre(0x11, 0x22, 0x33, 0));
}

TEST(Bitmap, SixteenBitPixelsScaleFiveBitComponents) {
  // One line of 2 pixels: red 31, green 1, blue 2; then red 1, green 2, blue 3 (top bit set).
  const std::uint16_t first = (31 << 10) | (1 << 5) | 2;
  const std::uint16_t second = 0x8000 | (1 << 10) | (2 << 5) | 3;
  // Low byte first: the first pixel is 0x7C22 and is stored as 0x22, 0x7C.
  const Bytes rows = {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(first >> 8),
                      static_cast<std::uint8_t>(second), static_cast<std::uint8_t>(second >> 8)};
  Bitmap b;
  ASSERT_TRUE(b.LoadBmpBytes(MakeBmp(2, 1, 16, {}, rows)));
  // Components grow by a factor of 8, so the full 31 reads as 248 and not 255; the whole pixel is
  // 0x001008F8. The top bit of the second pixel must not reach its red.
  EXPECT_EQ(b.GetPixel(0, 0), (2u * 8 << 16) | (1u * 8 << 8) | 31u * 8);
  EXPECT_EQ(b.GetPixel(1, 0), (3u * 8 << 16) | (2u * 8 << 8) | 1u * 8);
  ASSERT_TRUE(b.SetPixel(0, 0, 0x00FF1007u));  // red 7 -> 0, green 0x10 -> 2, blue 0xFF -> 31
  const Bytes out = b.ToBmpBytes();
  EXPECT_EQ(out[54] | (out[55] << 8), (0 << 10) | (2 << 5) | 31);
  // What is read back is the reduced colour: blue 31 gives 0xF8, and red 7 has been lost.
  EXPECT_EQ(b.GetPixel(0, 0), 0x00F81000u);
}

TEST(Bitmap, ThirtyTwoBitWritesLeaveTheFourthByteAlone) {
  Bitmap b;
  ASSERT_TRUE(b.LoadBmpBytes(MakeBmp(1, 1, 32, {}, {1, 2, 3, 0x7F})));
  EXPECT_EQ(b.GetPixel(0, 0), 0x00010203u);
  // The 0xFF in the colour's top byte must not be stored; the pixel keeps its 0x7F.
  ASSERT_TRUE(b.SetPixel(0, 0, 0xFF0A0B0Cu));
  const Bytes out = b.ToBmpBytes();
  EXPECT_THAT(Bytes(out.begin() + 54, out.end()), ::testing::ElementsAre(0x0A, 0x0B, 0x0C, 0x7F));
}

TEST(Bitmap, PalettedPixelsReadTheirColourTableEntry) {
  // Entries: black, 0x00102030, white, 0x00010203.
  const Bytes table = {0, 0, 0, 0, 0x10, 0x20, 0x30, 0, 0xFF, 0xFF, 0xFF, 0, 1, 2, 3, 0};
  struct Case {
    std::uint16_t depth;
    Bytes row;                          // one line, padded to 4 bytes
    std::vector<std::uint32_t> pixels;  // expected GetPixel for x = 0..
  };
  // Leftmost pixels sit in the highest bits: 0x12, 0x30 at 4 bits is the indices 1, 2, 3, 0, and
  // 1010 at 1 bit is 1, 0, 1, 0.
  const std::vector<Case> cases = {
      {8, {1, 3, 2, 0}, {0x00102030u, 0x00010203u, 0x00FFFFFFu, 0u}},
      {4, {0x12, 0x30, 0, 0}, {0x00102030u, 0x00FFFFFFu, 0x00010203u, 0u}},
      {1, {0b10100000, 0, 0, 0}, {0x00102030u, 0u, 0x00102030u, 0u}},
  };
  for (const Case& c : cases) {
    Bitmap b;
    ASSERT_TRUE(b.LoadBmpBytes(MakeBmp(4, 1, c.depth, table, c.row, 4))) << c.depth;
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b.GetPixel(x, 0), c.pixels[x]) << c.depth << " x" << x;
  }
}

TEST(Bitmap, PalettedIndexBeyondTheDeclaredColoursReadsBlack) {
  // Two declared colours, but the 8-bit pixel says 200.
  Bitmap b;
  // Neither declared colour is black, so the 0 can't have come from the table. Entry 200 would
  // start 800 bytes into a table that has only 8.
  ASSERT_TRUE(b.LoadBmpBytes(MakeBmp(1, 1, 8, {9, 9, 9, 0, 8, 8, 8, 0}, {200, 0, 0, 0}, 2)));
  EXPECT_EQ(b.GetPixel(0, 0), 0u);
}

TEST(Bitmap, PalettedWritesPickTheNearestEntry) {
  // Entries: black, 0x00102030, white, 0x00010203.
  const Bytes table = {0, 0, 0, 0, 0x10, 0x20, 0x30, 0, 0xFF, 0xFF, 0xFF, 0, 1, 2, 3, 0};
  Bitmap b;
  ASSERT_TRUE(b.LoadBmpBytes(MakeBmp(4, 1, 4, table, {0, 0, 0, 0}, 4)));
  ASSERT_TRUE(b.SetPixel(1, 0, 0x00F0F0F0u));  // white is nearest
  ASSERT_TRUE(b.SetPixel(2, 0, 0x00112131u));  // entry 1
  EXPECT_EQ(b.GetPixel(0, 0), 0u);
  EXPECT_EQ(b.GetPixel(1, 0), 0x00FFFFFFu);
  EXPECT_EQ(b.GetPixel(2, 0), 0x00102030u);
  const Bytes out = b.ToBmpBytes();
  EXPECT_EQ(out[54 + 16], 0x02);  // pixel 0 index 0, pixel 1 index 2
  // Pixel 2 has index 1 and takes the high half of the second byte.
  EXPECT_EQ(out[54 + 16 + 1], 0x10);

  Bitmap mono;
  // Nine pixels at 1 bit need a second byte, and the row is padded to 4. The created table holds
  // black and white, so the row starts at 54 + 2 * 4 = 62.
  ASSERT_TRUE(mono.Create(9, 1, 1));
  ASSERT_TRUE(mono.SetPixel(1, 0, 0x00FFFFFFu));
  ASSERT_TRUE(mono.SetPixel(8, 0, 0x00EEEEEEu));
  EXPECT_EQ(mono.GetPixel(1, 0), 0x00FFFFFFu);
  EXPECT_EQ(mono.GetPixel(0, 0), 0u);
  const Bytes monoOut = mono.ToBmpBytes();
  // Pixel 1 is the second highest bit of the first byte, 0x40, and pixel 8 the highest of the
  // second, 0x80.
  EXPECT_THAT(Bytes(monoOut.begin() + 62, monoOut.end()), ::testing::ElementsAre(0x40, 0x80, 0, 0));
}

TEST(Bitmap, CreatedPalettedImagesCarryAFullTable) {
  for (auto [depth, entries] : {std::pair{1, 2}, {4, 16}, {8, 256}}) {
    Bitmap b;
    ASSERT_TRUE(b.Create(3, 2, static_cast<std::int16_t>(depth), 0x00FFFFFFu));
    const Bytes out = b.ToBmpBytes();
    const std::uint32_t offset = 54 + 4 * entries;
    EXPECT_EQ(ReadLe32(out, 10), offset) << depth;
    // Three pixels take 1, 2 or 3 bytes at these depths, and each is padded to the same 4-byte
    // row.
    EXPECT_EQ(out.size(), offset + 2 * 4u) << depth;
    EXPECT_EQ(b.GetPixel(2, 1), 0x00FFFFFFu) << depth;
  }
}

TEST(Bitmap, CopyRegionMovesOnlyBlocksInsideBothImages) {
  Bitmap source;
  ASSERT_TRUE(source.Create(4, 3, 24));
  // Gives every source pixel its own colour, blue from x and green from y, so (3, 2) is
  // 0x00030201. None equals the destination's fill, so a copied pixel can always be told from an
  // untouched one.
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 3; ++y) source.SetPixel(x, y, 0x00010000u * x + 0x100u * y + 1);

  struct Case {
    std::string name;
    std::int32_t sx, sy;
    // No value means the source's own size and -1 the destination's; other negative sizes are
    // refused.
    std::optional<std::int32_t> w, h;
    std::int32_t dx, dy;
    bool ok;
  };
  // Destination is 3 x 3.
  const std::vector<Case> cases = {
      {"inside", 1, 1, 2, 2, 1, 1, true},
      {"whole source is too wide", 0, 0, std::nullopt, std::nullopt, 0, 0, false},
      {"destination size", 1, 0, -1, -1, 0, 0, true},
      {"source height, given width", 0, 0, 3, std::nullopt, 0, 0, true},
      {"past source right", 2, 0, 3, 1, 0, 0, false},
      {"past source bottom", 0, 1, 1, 3, 0, 0, false},
      {"past destination right", 0, 0, 2, 1, 2, 0, false},
      {"past destination bottom", 0, 0, 1, 2, 0, 2, false},
      {"negative source", -1, 0, 1, 1, 0, 0, false},
      {"negative destination", 0, 0, 1, 1, 0, -1, false},
      {"negative size", 0, 0, -2, 1, 0, 0, false},
      {"overflowing start", INT_MAX, 0, 1, 1, 0, 0, false},
      {"overflowing size", 1, 0, INT_MAX, 1, 0, 0, false},
      {"zero width moves nothing", 0, 0, 0, 3, 0, 0, true},
      {"zero height moves nothing", 0, 0, 2, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    Bitmap dest;
    ASSERT_TRUE(dest.Create(3, 3, 24, 0x00EEEEEEu));
    const Bytes before = dest.ToBmpBytes();
    // A block that doesn't fit is refused whole, not cut to the part that fits.
    EXPECT_EQ(source.CopyRegion(c.sx, c.sy, c.w, c.h, &dest, c.dx, c.dy), c.ok) << c.name;
    int changed = 0;
    for (int x = 0; x < 3; ++x) {
      for (int y = 0; y < 3; ++y) {
        const std::uint32_t got = dest.GetPixel(x, y);
        if (got == 0x00EEEEEEu) continue;
        ++changed;
        // Goes back from the destination to the source: in the "inside" case, x = 2 comes from 1 +
        // 2 - 1 = 2.
        EXPECT_EQ(got, source.GetPixel(c.sx + x - c.dx, c.sy + y - c.dy)) << c.name;
      }
    }
    if (!c.ok) {
      EXPECT_EQ(dest.ToBmpBytes(), before) << c.name;
    }
    // Works out the size a copy should have, with 4 x 3 for the source and 3 for the destination,
    // so the count catches pixels left out as well as pixels too many.
    const int w = c.w ? (*c.w == -1 ? 3 : *c.w) : 4;
    const int h = c.h ? (*c.h == -1 ? 3 : *c.h) : 3;
    EXPECT_EQ(changed, c.ok ? w * h : 0) << c.name;
  }
}

TEST(Bitmap, CopyRegionSkipsTheTransparentColourAndNeedsTwoImages) {
  Bitmap source;
  ASSERT_TRUE(source.Create(2, 1, 24, 0x00000001u));
  source.SetPixel(1, 0, 0x00FF00FFu);
  Bitmap dest;
  ASSERT_TRUE(dest.Create(2, 1, 24, 0x00777777u));
  // The last argument is the colour to skip. The source's second pixel has it, so the destination
  // keeps 0x00777777 there.
  EXPECT_TRUE(source.CopyRegion(0, 0, std::nullopt, std::nullopt, &dest, 0, 0, 0x00FF00FFu));
  EXPECT_EQ(dest.GetPixel(0, 0), 1u);
  EXPECT_EQ(dest.GetPixel(1, 0), 0x00777777u);

  Bitmap empty;
  const Bytes before = dest.ToBmpBytes();
  // A block of no size succeeds between two real images, so the refusal here and below comes from
  // the empty one.
  EXPECT_FALSE(empty.CopyRegion(0, 0, 0, 0, &dest, 0, 0));
  EXPECT_EQ(dest.ToBmpBytes(), before);
  EXPECT_FALSE(source.CopyRegion(0, 0, 0, 0, &empty, 0, 0));
  EXPECT_TRUE(empty.Empty());
}

TEST(Bitmap, CopyRegionConvertsBetweenDepths) {
  Bitmap source;
  ASSERT_TRUE(source.Create(1, 1, 24, 0x00FFFFFFu));
  Bitmap dest;
  ASSERT_TRUE(dest.Create(1, 1, 16));
  EXPECT_TRUE(source.CopyRegion(0, 0, 1, 1, &dest, 0, 0));
  // White is cut to 31 in each component on the way into 16 bits and reads back as 31 * 8 = 0xF8,
  // so a copy between depths can lose colour.
  EXPECT_EQ(dest.GetPixel(0, 0), 0x00F8F8F8u);
}

}  // namespace
}  // namespace lanxi
