#include "bench/bench_boards.h"

#include <algorithm>
#include <vector>

#include "board/board_capture.h"
#include "image/snapshot_bmp.h"

namespace lanxi::bench {

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kKinds = 36;
constexpr std::uint32_t kEmptyColour = 0x006A5024;

std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A tile picture: a few coloured bands over a fine grain, the same wherever the kind lies.
std::uint32_t TileColour(int kind, int dx, int dy) {
  std::uint64_t s = static_cast<std::uint64_t>(kind) * 0x51ED27u + dx * 131u + dy * 7919u;
  const std::uint32_t grain = static_cast<std::uint32_t>(SplitMix(s)) & 0x001F1F1F;
  const int band = ((dx + kind) / 5 + (dy * kind) / 7) % 4;
  const std::uint32_t base = 0x00404040u + static_cast<std::uint32_t>(kind * 0x0A1327 * (band + 1));
  return (base & 0x00E0E0E0u) | grain;
}

}  // namespace

Kinds FullBoard() {
  Kinds kinds{};
  for (int p = 0; p < kCellCount - 1; ++p) kinds[p] = (p / 2) % kKinds + 1;
  std::uint64_t state = 1;
  for (int i = kCellCount - 2; i > 0; --i) {
    const int j = static_cast<int>(SplitMix(state) % static_cast<std::uint64_t>(i + 1));
    std::swap(kinds[i], kinds[j]);
  }
  return kinds;
}

Kinds NoPairBoard() {
  // Neighbours along a row differ by 1 and along a column by 6 (mod 36), so no tile touches
  // one of its own kind, not even round the single empty place in the middle.
  Kinds kinds{};
  for (int index = 1; index <= kCellCount; ++index) {
    const CellPos p = CellPosOf(index);
    kinds[index - 1] = (p.column + 6 * p.row) % kKinds + 1;
  }
  kinds[CellIndex(CellPos{10, 6}) - 1] = 0;
  return kinds;
}

Bytes BoardSnapshot(const Kinds& kinds) {
  std::vector<std::uint32_t> colours(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      colours[static_cast<std::size_t>(y) * kWidth + x] = 0x00302010u + (y / 8) * 0x010101u;
  for (int index = 1; index <= kCellCount; ++index) {
    const CellPos p = CellPosOf(index);
    const int x0 = (p.column - 1) * kSampleColumnPitch + kSampleLeft - 1;
    const int y0 = (p.row - 1) * kSampleRowPitch + kSampleTop - 2;
    for (int dy = 0; dy < 34; ++dy) {
      for (int dx = 0; dx < 30; ++dx) {
        const int kind = kinds[index - 1];
        colours[static_cast<std::size_t>(y0 + dy) * kWidth + x0 + dx] =
            kind == 0 ? kEmptyColour : TileColour(kind, dx, dy);
      }
    }
  }
  return MakeSnapshotBmpFromColours(kWidth, kHeight, colours);
}

BoardGrid GridOf(const Kinds& kinds) {
  BoardGrid grid;
  for (int index = 1; index <= kCellCount; ++index) grid.At(index).kind = kinds[index - 1];
  return grid;
}

}  // namespace lanxi::bench
