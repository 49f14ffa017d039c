// zlib behind a small header, used only to measure how uniform a tile sample is.
#pragma once

#include <cstdint>
#include <span>

#include "base/bytes.h"

namespace lanxi {

// Tag 0x0D 0x0F 0x3E 0x03, the input length (u32 LE), then compress2's zlib stream at the
// default level; 8 bytes alone for an empty input; empty on a zlib error.
Bytes CompressBytes(std::span<const std::uint8_t> input);

// The length CompressBytes would return (8 + zlib stream length; 8 for empty input; 0 on
// error), computed without allocating the result.
std::int32_t CompressedSize(std::span<const std::uint8_t> input);

// Whether CompressedSize(input) < limit, without compressing an input whose distinct byte
// values alone rule it out (a many-coloured tile sample never compresses below the empty
// threshold, and compressing it is the dearest step of a first analysis).
bool CompressedSizeBelow(std::span<const std::uint8_t> input, std::int32_t limit);

}  // namespace lanxi
