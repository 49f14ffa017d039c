#include "image/compress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "image/bitmap.h"

namespace lanxi {
namespace {

Bytes RandomBytes(std::mt19937& rng, std::size_t n, int distinct = 256) {
  std::uniform_int_distribution<int> byte(0, distinct - 1);
  Bytes b(n);
  for (auto& v : b) v = static_cast<std::uint8_t>(byte(rng));
  return b;
}

// What compress2 makes of the input, behind the tag and the length.
Bytes ViaCompress2(const Bytes& input) {
  const auto n = static_cast<std::uint32_t>(input.size());
  uLongf length = static_cast<uLongf>(n / 1000 + n + 1024);
  Bytes out(8 + length);
  EXPECT_EQ(compress2(out.data() + 8, &length, input.data(), n, Z_DEFAULT_COMPRESSION), Z_OK);
  out.resize(8 + length);
  const std::uint8_t header[8] = {0x0D,
                                  0x0F,
                                  0x3E,
                                  0x03,
                                  static_cast<std::uint8_t>(n),
                                  static_cast<std::uint8_t>(n >> 8),
                                  static_cast<std::uint8_t>(n >> 16),
                                  static_cast<std::uint8_t>(n >> 24)};
  std::copy(header, header + 8, out.begin());
  return out;
}

Bytes TileSample(std::uint32_t fill) {
  Bitmap s;
  EXPECT_TRUE(s.Create(26, 30, 24, fill));
  return s.ToBmpBytes();
}

Bytes ManyColouredTileSample() {
  Bitmap s;
  EXPECT_TRUE(s.Create(26, 30, 24));
  std::mt19937 rng(7);
  for (int x = 0; x < 26; ++x)
    for (int y = 0; y < 30; ++y) s.SetPixel(x, y, rng() & 0xFFFFFF);
  return s.ToBmpBytes();
}

TEST(CompressBytes, EmptyInputIsTheTagAndAZeroLength) {
  EXPECT_THAT(CompressBytes({}), ::testing::ElementsAre(0x0D, 0x0F, 0x3E, 0x03, 0, 0, 0, 0));
  EXPECT_EQ(CompressedSize({}), 8);
}

TEST(CompressBytes, LengthFieldHoldsTheInputLength) {
  const Bytes out = CompressBytes(TileSample(0x00808080u));
  ASSERT_GE(out.size(), 8u);
  EXPECT_THAT(Bytes(out.begin(), out.begin() + 8),
              ::testing::ElementsAre(0x0D, 0x0F, 0x3E, 0x03, 0x96, 0x09, 0, 0));  // 2454
}

TEST(CompressBytes, IsCompress2AtTheDefaultLevelByteForByte) {
  std::mt19937 rng(1);
  std::string text;
  for (int i = 0; i < 300; ++i) text += "澜犀连连看 tile " + std::to_string(i * 37 % 101) + "\n";
  const std::vector<Bytes> inputs = {
      Bytes{0x42},
      TileSample(0x00FFFFFFu),
      ManyColouredTileSample(),
      RandomBytes(rng, 5000),
      RandomBytes(rng, 70000, 4),
      Bytes(text.begin(), text.end()),
  };
  for (const Bytes& input : inputs) EXPECT_EQ(CompressBytes(input), ViaCompress2(input));
}

TEST(CompressedSize, EqualsTheLengthOfCompressBytesCallAfterCall) {
  // Many calls in a row on one thread: the reused stream must not carry anything over.
  std::mt19937 rng(2);
  std::uniform_int_distribution<std::size_t> size(1, 6000);
  for (int i = 0; i < 300; ++i) {
    Bytes input;
    switch (i % 3) {
      case 0:
        input = RandomBytes(rng, size(rng));
        break;
      case 1:
        input = RandomBytes(rng, size(rng), 1 + i % 7);
        break;
      default:
        input = Bytes(size(rng), static_cast<std::uint8_t>(i));
    }
    ASSERT_EQ(CompressedSize(input), static_cast<std::int32_t>(CompressBytes(input).size()))
        << "call " << i << ", " << input.size() << " bytes";
  }
  // Output longer than any scratch area, and an empty input between non-empty ones.
  const Bytes large = RandomBytes(rng, 200000);
  EXPECT_EQ(CompressedSize(large), static_cast<std::int32_t>(CompressBytes(large).size()));
  EXPECT_EQ(CompressedSize({}), 8);
  const Bytes tile = TileSample(0x00123456u);
  EXPECT_EQ(CompressedSize(tile), static_cast<std::int32_t>(CompressBytes(tile).size()));
}

TEST(CompressedSize, IsRightOnSeveralThreadsAtOnce) {
  std::mt19937 rng(3);
  std::vector<Bytes> inputs;
  std::vector<std::int32_t> expected;
  for (int i = 0; i < 40; ++i) {
    inputs.push_back(RandomBytes(rng, 500 + 97 * i, 2 + i));
    expected.push_back(static_cast<std::int32_t>(CompressBytes(inputs.back()).size()));
  }
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round)
        for (std::size_t i = 0; i < inputs.size(); ++i)
          if (CompressedSize(inputs[(i + t) % inputs.size()]) != expected[(i + t) % inputs.size()])
            ++wrong[t];
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_THAT(wrong, ::testing::Each(0));
}

TEST(CompressedSize, SeparatesUniformTileSamplesFromManyColouredOnes) {
  for (std::uint32_t fill : {0u, 0x00FFFFFFu, 0x00C8A064u})
    EXPECT_LT(CompressedSize(TileSample(fill)), 80);
  EXPECT_GT(CompressedSize(ManyColouredTileSample()), 1500);
}

// A tile drawn in twelve colours with repeating strokes: it compresses, so its size depends on
// how the deflate in use finds its matches, unlike the random sample, which is stored.
Bytes PatternedTileSample() {
  static constexpr std::uint32_t kPalette[] = {0x00C83232u, 0x0032C832u, 0x003232C8u, 0x00E0C040u,
                                               0x0040C0E0u, 0x00C040E0u, 0x00FFFFFFu, 0x00202020u,
                                               0x00808080u, 0x00F08020u, 0x002080F0u, 0x0080F020u};
  Bitmap s;
  EXPECT_TRUE(s.Create(26, 30, 24));
  for (int x = 0; x < 26; ++x)
    for (int y = 0; y < 30; ++y)
      s.SetPixel(x, y, kPalette[(x / 3 + 2 * (y / 4) + (x * y) % 5) % 12]);
  return s.ToBmpBytes();
}

// The sizes the empty threshold is set against are zlib's own: worked out once with zlib's
// compress2 at the default level (6), plus the 8 bytes of tag and length. Another deflate
// (zlib-ng, even in its compat mode) or another level gives other sizes.
TEST(CompressedSize, IsZlibsOwnSizeForAUniformAndAManyColouredTileSample) {
  const struct {
    const char* name;
    Bytes sample;
    std::int32_t size;
  } cases[] = {
      {"uniform grey", TileSample(0x00808080u), 8 + 53},
      {"twelve colours", PatternedTileSample(), 8 + 535},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.sample.size(), 2454u) << c.name;
    EXPECT_EQ(CompressedSize(c.sample), c.size) << c.name << " with zlib " << zlibVersion();
    EXPECT_EQ(CompressBytes(c.sample).size(), static_cast<std::size_t>(c.size)) << c.name;
  }
}

// Inputs that compress to every length from a few dozen bytes up: a run of `distinct`
// different byte values, then that run again and again, so that each value's first
// appearance is the only literal it needs.
Bytes RepeatedRamp(int distinct, std::size_t length) {
  Bytes b(length);
  for (std::size_t i = 0; i < length; ++i) b[i] = static_cast<std::uint8_t>((i * 37) % distinct);
  return b;
}

TEST(CompressedSizeBelow, GivesTheAnswerOfTheExactSizeAtEveryLimitNearIt) {
  std::mt19937 rng(4);
  std::vector<Bytes> inputs = {Bytes{}, Bytes{0x42}, TileSample(0x00FFFFFFu),
                               TileSample(0x00C8A064u), ManyColouredTileSample()};
  for (int distinct = 1; distinct <= 256; distinct += 3) {
    for (std::size_t length :
         {std::size_t{2454}, std::size_t{16382}, std::size_t{16383}, std::size_t{40000}}) {
      inputs.push_back(RepeatedRamp(distinct, length));
    }
    inputs.push_back(RandomBytes(rng, 2454, distinct));
    inputs.push_back(RandomBytes(rng, 300, distinct));
  }
  for (const Bytes& input : inputs) {
    const std::int32_t size = CompressedSize(input);
    for (std::int32_t limit : {0, 1, 8, 9, 80, size - 1, size, size + 1, size + 40}) {
      ASSERT_EQ(CompressedSizeBelow(input, limit), size < limit)
          << input.size() << " bytes compressing to " << size << ", limit " << limit;
    }
  }
}

}  // namespace
}  // namespace lanxi
