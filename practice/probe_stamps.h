// The small images the player compares with fixed regions of the game window to tell the
// ready screen and a game in progress. The game draws them pixel for pixel at those places.
#pragma once

#include <cstdint>
#include <span>

#include "practice/geometry.h"

namespace lanxi::practice {

struct ProbeStamp {
  Point at;                               // top-left pixel in the window
  int width = 0;                          // the whole image, one column and one row more
  int height = 0;                         //   than the region the player compares
  std::span<const std::uint32_t> pixels;  // 0x00RRGGBB, top row first
  int comparedWidth = 0;
  int comparedHeight = 0;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

const ProbeStamp& ReadyStamp1();    // on the start button
const ProbeStamp& ReadyStamp2();    // in the ready screen's banner
const ProbeStamp& PlayingStamp1();  // in the bar below the board
const ProbeStamp& PlayingStamp2();  // on the reshuffle button

}  // namespace lanxi::practice
