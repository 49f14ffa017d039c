// The in-memory raster image: a packed device-independent bitmap in the layout of the
// Windows BMP format, filled from BMP bytes, read and written per pixel, copied by block
// and written back out as BMP bytes. Colours are 0x00BBGGRR.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/bytes.h"

namespace lanxi {

class Bitmap {
 public:
  Bitmap() = default;

  // Width and height below 1, an unknown depth, or an image whose BMP form would not fit
  // 32-bit lengths fail and leave the bitmap empty.
  bool Create(std::int32_t width, std::int32_t height, std::int16_t depth,
              std::optional<std::uint32_t> fill = std::nullopt);
  // Malformed bytes (sizes that overflow or reach past the input, pixel data shorter than
  // stride x height, a negative height) fail and leave the bitmap empty.
  bool LoadBmpBytes(std::span<const std::uint8_t> bytes);
  Bytes ToBmpBytes() const;
  std::int16_t BitDepth() const;  // -1 when empty
  std::uint32_t GetPixel(std::int32_t x, std::int32_t y) const;
  bool SetPixel(std::int32_t x, std::int32_t y, std::uint32_t colour);
  // Copies a width x height block (nullopt: the source's size; -1: the destination's) from
  // this bitmap to the destination (nullptr: this bitmap itself).
  bool CopyRegion(std::int32_t sourceX, std::int32_t sourceY, std::optional<std::int32_t> width,
                  std::optional<std::int32_t> height, Bitmap* destination, std::int32_t destX,
                  std::int32_t destY, std::optional<std::uint32_t> transparent = std::nullopt);

  bool Empty() const { return header_.empty(); }
  std::int32_t Width() const;   // 0 when empty
  std::int32_t Height() const;  // 0 when empty

  // Raw access for fast readers: the stored rows, bottom line first, Stride() bytes each
  // (Stride() x Height() bytes in all; empty when the bitmap is).
  std::int32_t Stride() const { return stride_; }
  std::span<const std::uint8_t> PixelRows() const { return pixels_; }

 private:
  void Clear();
  bool LoadInto(std::span<const std::uint8_t> bytes);  // LoadBmpBytes without the clearing
  std::uint8_t* Row(std::int32_t y) {
    return pixels_.data() + static_cast<std::size_t>(height_ - 1 - y) * stride_;
  }
  const std::uint8_t* Row(std::int32_t y) const {
    return pixels_.data() + static_cast<std::size_t>(height_ - 1 - y) * stride_;
  }
  bool Inside(std::int32_t x, std::int32_t y) const {
    return !Empty() && x >= 0 && y >= 0 && x < width_ && y < height_;
  }
  std::uint32_t TableColour(std::uint32_t index) const;
  std::uint32_t NearestTableIndex(std::uint32_t colour) const;

  // The packed form: 40-byte information header, colour table (4 bytes an entry), pixel rows.
  Bytes header_;
  Bytes colourTable_;
  Bytes pixels_;
  // Decoded from header_ so that pixel access need not parse it.
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t stride_ = 0;
  std::int16_t depth_ = -1;
};

}  // namespace lanxi
