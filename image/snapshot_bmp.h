// The BMP file form of a window snapshot: 24 bits per pixel, rows bottom-up, each row padded
// to a multiple of 4 bytes, no colour table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/bytes.h"

namespace lanxi {

inline constexpr int kSnapshotHeaderSize = 54;

inline int SnapshotStride(int width) { return ((width * 24 + 31) / 32) * 4; }

// File header, information header (image size = stride * height, resolutions 0) and the
// given pixel rows, which must hold stride * height bytes, bottom line first.
Bytes MakeSnapshotBmp(int width, int height, std::span<const std::uint8_t> bottomUpRows);

// The same from 0x00BBGGRR colours given top line first (width * height of them).
Bytes MakeSnapshotBmpFromColours(int width, int height, std::span<const std::uint32_t> colours);

// The one colour (0x00BBGGRR) of every pixel of a snapshot's BMP bytes (as MakeSnapshotBmp
// writes them); nullopt when they hold more than one colour or are no such snapshot.
std::optional<std::uint32_t> SnapshotFlatColour(std::span<const std::uint8_t> bmp);

}  // namespace lanxi
