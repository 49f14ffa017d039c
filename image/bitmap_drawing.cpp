#include "image/bitmap_drawing.h"

#include <algorithm>
#include <array>

namespace lanxi {

namespace {

// Each glyph as five rows of three bits, the leftmost pixel the highest bit.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

Glyph GlyphOf(char ch) {
  switch (ch) {
    case '0':
      return {7, 5, 5, 5, 7};
    case '1':
      return {2, 6, 2, 2, 7};
    case '2':
      return {7, 1, 7, 4, 7};
    case '3':
      return {7, 1, 7, 1, 7};
    case '4':
      return {5, 5, 7, 1, 1};
    case '5':
      return {7, 4, 7, 1, 7};
    case '6':
      return {7, 4, 7, 5, 7};
    case '7':
      return {7, 1, 1, 2, 2};
    case '8':
      return {7, 5, 7, 5, 7};
    case '9':
      return {7, 5, 7, 1, 7};
    case '?':
      return {7, 1, 3, 0, 2};
    case '-':
      return {0, 0, 7, 0, 0};
    case ':':
      return {0, 2, 0, 2, 0};
    case 'P':
      return {6, 5, 6, 4, 4};
    case 'R':
      return {6, 5, 6, 5, 5};
    default:
      return {0, 0, 0, 0, 0};
  }
}

}  // namespace

void FillRect(Bitmap& picture, const PixelRect& rect, std::uint32_t colour) {
  const std::int32_t left = std::max(rect.x, 0);
  const std::int32_t top = std::max(rect.y, 0);
  const std::int32_t right = std::min(rect.x + rect.width, picture.Width());
  const std::int32_t bottom = std::min(rect.y + rect.height, picture.Height());
  for (std::int32_t y = top; y < bottom; ++y)
    for (std::int32_t x = left; x < right; ++x) picture.SetPixel(x, y, colour);
}

void FrameRect(Bitmap& picture, const PixelRect& rect, std::int32_t thickness,
               std::uint32_t colour) {
  const std::int32_t t = std::min({thickness, rect.width / 2 + 1, rect.height / 2 + 1});
  if (t <= 0) return;
  FillRect(picture, {rect.x, rect.y, rect.width, t}, colour);
  FillRect(picture, {rect.x, rect.y + rect.height - t, rect.width, t}, colour);
  FillRect(picture, {rect.x, rect.y, t, rect.height}, colour);
  FillRect(picture, {rect.x + rect.width - t, rect.y, t, rect.height}, colour);
}

PixelRect LabelSize(std::string_view text, std::int32_t scale) {
  if (text.empty() || scale < 1) return {};
  const auto glyphs = static_cast<std::int32_t>(text.size());
  return {0, 0, (glyphs * (kGlyphWidth + 1) - 1) * scale, kGlyphHeight * scale};
}

void DrawLabel(Bitmap& picture, std::int32_t x, std::int32_t y, std::string_view text,
               std::int32_t scale, std::uint32_t colour) {
  if (scale < 1) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph glyph = GlyphOf(text[i]);
    const std::int32_t left = x + static_cast<std::int32_t>(i) * (kGlyphWidth + 1) * scale;
    for (int row = 0; row < kGlyphHeight; ++row)
      for (int column = 0; column < kGlyphWidth; ++column)
        if (glyph[row] & (4 >> column))
          FillRect(picture, {left + column * scale, y + row * scale, scale, scale}, colour);
  }
}

}  // namespace lanxi
