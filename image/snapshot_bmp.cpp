#include "image/snapshot_bmp.h"

#include <algorithm>

#include "base/little_endian.h"

namespace lanxi {

Bytes MakeSnapshotBmp(int width, int height, std::span<const std::uint8_t> bottomUpRows) {
  const std::uint32_t imageSize =
      static_cast<std::uint32_t>(SnapshotStride(width)) * static_cast<std::uint32_t>(height);
  if (bottomUpRows.size() != imageSize) return {};
  Bytes b(kSnapshotHeaderSize + imageSize, 0);
  b[0] = 'B';
  b[1] = 'M';
  WriteLe32(b, 2, static_cast<std::uint32_t>(b.size()));
  WriteLe32(b, 10, kSnapshotHeaderSize);
  WriteLe32(b, 14, 40);
  WriteLe32(b, 18, static_cast<std::uint32_t>(width));
  WriteLe32(b, 22, static_cast<std::uint32_t>(height));
  WriteLe16(b, 26, 1);
  WriteLe16(b, 28, 24);
  WriteLe32(b, 34, imageSize);
  std::copy(bottomUpRows.begin(), bottomUpRows.end(), b.begin() + kSnapshotHeaderSize);
  return b;
}

Bytes MakeSnapshotBmpFromColours(int width, int height, std::span<const std::uint32_t> colours) {
  if (width < 0 || height < 0 ||
      colours.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return {};
  }
  const int stride = SnapshotStride(width);
  Bytes rows(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = rows.data() + static_cast<std::size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colours[static_cast<std::size_t>(y) * width + x];
      row[3 * x] = static_cast<std::uint8_t>(c >> 16);     // blue
      row[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);  // green
      row[3 * x + 2] = static_cast<std::uint8_t>(c);       // red
    }
  }
  return MakeSnapshotBmp(width, height, rows);
}

std::optional<std::uint32_t> SnapshotFlatColour(std::span<const std::uint8_t> bmp) {
  if (bmp.size() < kSnapshotHeaderSize || bmp[0] != 'B' || bmp[1] != 'M' ||
      ReadLe16(bmp, 28) != 24) {
    return std::nullopt;
  }
  const auto width = static_cast<std::int32_t>(ReadLe32(bmp, 18));
  const auto height = static_cast<std::int32_t>(ReadLe32(bmp, 22));
  if (width <= 0 || height <= 0) return std::nullopt;
  const std::size_t stride = static_cast<std::size_t>(SnapshotStride(width));
  if ((bmp.size() - kSnapshotHeaderSize) / stride < static_cast<std::size_t>(height)) {
    return std::nullopt;
  }
  const std::uint8_t* first = bmp.data() + kSnapshotHeaderSize;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = first + static_cast<std::size_t>(y) * stride;
    for (std::int32_t x = 0; x < width; ++x) {
      if (!std::equal(row + 3 * x, row + 3 * x + 3, first)) return std::nullopt;
    }
  }
  return static_cast<std::uint32_t>(first[0]) << 16 | static_cast<std::uint32_t>(first[1]) << 8 |
         first[2];
}

}  // namespace lanxi
