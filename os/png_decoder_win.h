// Decodes a PNG (or any image format the system knows) with the system's own decoder (WIC)
// into 32-bit BGRA pixels. The calling thread must have COM initialised.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lanxi {

struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgra;  // top line first, 4 bytes a pixel, stride width * 4
};

std::optional<DecodedPicture> DecodePicture(std::span<const std::uint8_t> encoded);

}  // namespace lanxi
