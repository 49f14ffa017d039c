/*
 * Draws shapes straight into the pixel array, cut to the canvas so that they may hang over its
 * edges. Gradients and frames are built from Fill, while stamps go pixel by pixel through Put.
 */
#include "practice/canvas.h"

#include <algorithm>

namespace lanxi::practice {

std::uint32_t Rgb(int r, int g, int b) {
  auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
  return clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, int weightOfB, int total) {
  auto channel = [&](int shift) {
    const int ca = static_cast<int>(a >> shift & 0xFF);
    const int cb = static_cast<int>(b >> shift & 0xFF);
    // Whole-number division drops the fraction: 0 to 255 at weight 1 of 3 gives 85. `total` must
    // not be 0.
    return ca + (cb - ca) * weightOfB / total;
  };
  return Rgb(channel(16), channel(8), channel(0));
}

void Canvas::Fill(const Rect& r, std::uint32_t colour) {
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, height); ++y) {
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, width); ++x) At(x, y) = colour;
  }
}

void Canvas::FillGradient(const Rect& r, std::uint32_t top, std::uint32_t bottom) {
  for (int dy = 0; dy < r.height; ++dy) {
    // Dividing by height - 1 makes the last row exactly `bottom`; a single row would divide by
    // zero without the max, and shows `top`.
    Fill({r.x, r.y + dy, r.width, 1}, Mix(top, bottom, dy, std::max(r.height - 1, 1)));
  }
}

void Canvas::Frame(const Rect& r, std::uint32_t colour) {
  Fill({r.x, r.y, r.width, 1}, colour);
  Fill({r.x, r.y + r.height - 1, r.width, 1}, colour);
  Fill({r.x, r.y, 1, r.height}, colour);
  Fill({r.x + r.width - 1, r.y, 1, r.height}, colour);
}

void Canvas::Stamp(const ProbeStamp& stamp) {
  for (int y = 0; y < stamp.height; ++y) {
    for (int x = 0; x < stamp.width; ++x) Put(stamp.at.x + x, stamp.at.y + y, stamp.At(x, y));
  }
}

}  // namespace lanxi::practice
