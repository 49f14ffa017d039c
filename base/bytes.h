// A byte string: BMP file bytes, tile samples, compressed data.
#pragma once

#include <cstdint>
#include <vector>

namespace lanxi {

using Bytes = std::vector<std::uint8_t>;

}  // namespace lanxi
