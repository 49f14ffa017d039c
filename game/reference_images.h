// Built-in reference images of the game's ready and in-progress screens (BMP file bytes).
#pragma once

#include <array>
#include <cstdint>

namespace lanxi {

extern const std::array<std::uint8_t, 90> kReadyReference1;
extern const std::array<std::uint8_t, 90> kReadyReference2;
extern const std::array<std::uint8_t, 134> kPlayingReference1;
extern const std::array<std::uint8_t, 134> kPlayingReference2;

}  // namespace lanxi
