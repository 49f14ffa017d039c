// Synthetic game-window pictures for the board capture tests: many-coloured tile patterns
// drawn at the sample places over a uniform background.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board/board_capture.h"
#include "board/board_grid.h"
#include "image/snapshot_bmp.h"
#include "tests/fake/fake_os.h"

namespace lanxi::board_picture {

inline constexpr std::uint32_t kBackground = 0x00406080;
// Big enough for every sample, and with room beside them.
inline constexpr int kWidth = 640;
inline constexpr int kHeight = 600;

// Pattern 0 leaves the place empty; every other number is its own many-coloured picture.
using Layout = std::array<int, kCellCount>;

inline std::uint32_t PatternColour(int pattern, int dx, int dy) {
  std::uint64_t h =
      (static_cast<std::uint64_t>(pattern) << 32) ^ (dx * 0x9E37u) ^ (dy * 0x85EBCA6Bu);
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 29;
  return static_cast<std::uint32_t>(h) & 0x00FFFFFFu;
}

inline int SampleX(CellPos p) { return (p.column - 1) * kSampleColumnPitch + kSampleLeft; }
inline int SampleY(CellPos p) { return (p.row - 1) * kSampleRowPitch + kSampleTop; }

inline void DrawTile(fake::Picture& picture, CellPos pos, int pattern) {
  for (int dy = 0; dy < kSampleHeight; ++dy) {
    for (int dx = 0; dx < kSampleWidth; ++dx) {
      const int x = SampleX(pos) + dx;
      const int y = SampleY(pos) + dy;
      if (x < picture.width && y < picture.height) {
        picture.At(x, y) = PatternColour(pattern, dx, dy);
      }
    }
  }
}

inline fake::Picture DrawBoard(const Layout& layout, int width = kWidth, int height = kHeight,
                               std::uint32_t background = kBackground) {
  fake::Picture picture(width, height, background);
  for (int index = 1; index <= kCellCount; ++index) {
    if (layout[index - 1] != 0) DrawTile(picture, CellPosOf(index), layout[index - 1]);
  }
  return picture;
}

// The sample a cell should get, read straight off the picture (black outside it).
inline Bytes SampleOf(const fake::Picture& picture, CellPos pos) {
  std::vector<std::uint32_t> colours;
  for (int dy = 0; dy < kSampleHeight; ++dy) {
    for (int dx = 0; dx < kSampleWidth; ++dx) {
      const int x = SampleX(pos) + dx;
      const int y = SampleY(pos) + dy;
      colours.push_back(x < picture.width && y < picture.height ? picture.At(x, y) : 0);
    }
  }
  Bytes bytes = MakeSnapshotBmpFromColours(kSampleWidth, kSampleHeight, colours);
  // A created bitmap leaves the header's image-size field 0; a snapshot fills it in.
  std::fill(bytes.begin() + 34, bytes.begin() + 38, 0);
  return bytes;
}

inline Bytes UniformSample(std::uint32_t colour) {
  fake::Picture plain(kSampleWidth, kSampleHeight, colour);
  Bytes bytes = plain.ToSnapshotBmp();
  std::fill(bytes.begin() + 34, bytes.begin() + 38, 0);
  return bytes;
}

}  // namespace lanxi::board_picture
