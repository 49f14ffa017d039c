// The in-memory raster image: a packed device-independent bitmap in the layout of the
// Windows BMP format, filled from BMP bytes, read and written per pixel, copied by block
// and written back out as BMP bytes. Colours are 0x00BBGGRR.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "os/os.h"  // Bytes

namespace lanxi {

class Bitmap {
 public:
  Bitmap() = default;

  bool Create(std::int32_t width, std::int32_t height, std::int16_t depth,
              std::optional<std::uint32_t> fill = std::nullopt);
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
  std::int32_t Width() const;
  std::int32_t Height() const;

 private:
  // Implementation's choice; kept as the packed form: 40-byte header, colour table, pixels.
  Bytes header_;
  Bytes colourTable_;
  Bytes pixels_;
};

}  // namespace lanxi
