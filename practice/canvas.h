// A plain picture in memory that the game's screens are drawn into. Pixels are 0x00RRGGBB,
// top row first: the layout of a top-down 32-bit DIB, so the window can show it as it is.
#pragma once

#include <cstdint>
#include <vector>

#include "practice/geometry.h"
#include "practice/probe_stamps.h"

namespace lanxi::practice {

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Canvas(int w, int h, std::uint32_t fill = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  void Put(int x, int y, std::uint32_t colour) {
    if (Inside(x, y)) At(x, y) = colour;
  }
  void Fill(const Rect& r, std::uint32_t colour);
  // Top to bottom from one colour to the other.
  void FillGradient(const Rect& r, std::uint32_t top, std::uint32_t bottom);
  void Frame(const Rect& r, std::uint32_t colour);
  void Stamp(const ProbeStamp& stamp);
};

std::uint32_t Rgb(int r, int g, int b);
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, int weightOfB, int total);

}  // namespace lanxi::practice
