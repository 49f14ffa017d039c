// Drawing marks onto a bitmap: filled and framed rectangles, and short labels in a tiny
// built-in 3 x 5 pixel font (digits and a few signs), clipped to the bitmap.
#pragma once

#include <cstdint>
#include <string_view>

#include "image/bitmap.h"

namespace lanxi {

// A rectangle of pixels: left, top, width, height.
struct PixelRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

void FillRect(Bitmap& picture, const PixelRect& rect, std::uint32_t colour);
// A frame `thickness` pixels wide, drawn inside the rectangle.
void FrameRect(Bitmap& picture, const PixelRect& rect, std::int32_t thickness,
               std::uint32_t colour);

// The font's glyphs: 0-9 and "?-PR:". Other characters draw as a blank.
inline constexpr int kGlyphWidth = 3;
inline constexpr int kGlyphHeight = 5;
// The size a label takes at this scale (one scaled pixel between glyphs).
PixelRect LabelSize(std::string_view text, std::int32_t scale);
// The label's glyph pixels from (x, y), each font pixel scale x scale; the rest is untouched.
void DrawLabel(Bitmap& picture, std::int32_t x, std::int32_t y, std::string_view text,
               std::int32_t scale, std::uint32_t colour);

}  // namespace lanxi
