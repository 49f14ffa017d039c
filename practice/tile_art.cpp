#include "practice/tile_art.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace lanxi::practice {
namespace {

constexpr int kHues = 12;
constexpr int kShapes = 6;

std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  std::uint32_t h = a * 0x9E3779B1u ^ b * 0x85EBCA6Bu ^ c * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  return h ^ (h >> 16);
}

// A saturated colour of the colour wheel, hue in twelfths.
std::uint32_t Wheel(int twelfth, int light) {
  static const int kR[kHues] = {230, 230, 220, 150, 60, 40, 40, 40, 70, 150, 210, 230};
  static const int kG[kHues] = {60, 140, 210, 220, 210, 210, 200, 130, 70, 60, 60, 60};
  static const int kB[kHues] = {60, 40, 40, 40, 60, 140, 220, 230, 230, 230, 210, 140};
  const int h = ((twelfth % kHues) + kHues) % kHues;
  return Rgb(kR[h] + light, kG[h] + light, kB[h] + light);
}

// Whether the emblem of `shape` covers the point (x, y) relative to the emblem's centre.
bool InEmblem(int shape, int x, int y) {
  const int ax = std::abs(x);
  const int ay = std::abs(y);
  switch (shape) {
    case 0:
      return x * x + y * y <= 81;  // disc
    case 1:
      return ax + ay <= 10;  // diamond
    case 2:
      return ax <= 7 && ay <= 7;  // square
    case 3:
      return (ax <= 3 && ay <= 10) || (ay <= 3 && ax <= 10);  // cross
    case 4:
      return y >= -9 && y <= 7 && ax * 2 <= y + 9;  // triangle
    default:
      return x * x + y * y <= 100 && x * x + y * y >= 25;  // ring
  }
}

// Paints the tile picture pixel by pixel.
void PaintTile(Canvas& canvas, Point topLeft, int kind, TileLook look) {
  const bool selected = look != TileLook::kPlain;
  // Kinds a round of hues apart get another shape, so the first 72 kinds all look different.
  const int hue = (kind - 1) % kHues;
  const int shape = ((kind - 1) + (kind - 1) / kHues) % kShapes;
  const std::uint32_t face = Wheel(hue, 10);
  const std::uint32_t faceLight = Mix(face, 0xFFFFFF, 3, 5);
  const std::uint32_t emblem = Wheel(hue + 5, -30);
  const std::uint32_t accent = Wheel(hue + 8, 20);
  const std::uint32_t rim = Mix(face, 0x000000, 2, 5);
  const int cx = kSampleInTileX + 13;
  const int cy = kSampleInTileY + 15;
  for (int y = 0; y < kTileHeight; ++y) {
    for (int x = 0; x < kTileWidth; ++x) {
      const bool inSample = x >= kSampleInTileX && x < kSampleInTileX + 26 && y >= kSampleInTileY &&
                            y < kSampleInTileY + 30;
      std::uint32_t colour;
      if (!inSample) {
        colour = selected ? 0xFFE030 : rim;
      } else if (InEmblem(shape, x - cx, y - cy)) {
        colour = InEmblem(shape, (x - cx) * 2, (y - cy) * 2) ? accent : emblem;
      } else {
        colour = Mix(faceLight, face, y, kTileHeight);
      }
      if (inSample) {
        // A fine grain, different for every kind: keeps pictures apart and incompressible.
        const std::uint32_t h = Hash(static_cast<std::uint32_t>(kind), x, y);
        const int d = static_cast<int>(h % 25) - 12;
        colour =
            Rgb(static_cast<int>(colour >> 16 & 0xFF) + d,
                static_cast<int>(colour >> 8 & 0xFF) + d / 2, static_cast<int>(colour & 0xFF) - d);
        if (look == TileLook::kSelectedFace) colour = Mix(colour, 0xFFE030, 2, 5);
      }
      canvas.Put(topLeft.x + x, topLeft.y + y, colour);
    }
  }
}

}  // namespace

// Every tile of a kind is the same picture and the window repaints its whole board after
// each click, so each picture is painted once and copied from then on.
void DrawTile(Canvas& canvas, Point topLeft, int kind, TileLook look) {
  thread_local std::map<std::pair<int, TileLook>, Canvas> pictures;
  auto found = pictures.find({kind, look});
  if (found == pictures.end()) {
    Canvas picture(kTileWidth, kTileHeight);
    PaintTile(picture, {0, 0}, kind, look);
    found = pictures.emplace(std::make_pair(kind, look), std::move(picture)).first;
  }
  const Canvas& picture = found->second;
  // Row by row, cut to the canvas as Put would cut single pixels.
  const int x0 = std::max(0, -topLeft.x);
  const int x1 = std::min(kTileWidth, canvas.width - topLeft.x);
  if (x0 >= x1) return;
  for (int y = std::max(0, -topLeft.y); y < kTileHeight && topLeft.y + y < canvas.height; ++y) {
    std::copy_n(picture.pixels.begin() + y * kTileWidth + x0, x1 - x0,
                &canvas.At(topLeft.x + x0, topLeft.y + y));
  }
}

}  // namespace lanxi::practice
