#include "image/bitmap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>

#include "base/little_endian.h"

namespace lanxi {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::uint64_t kMaxBmpLength = std::numeric_limits<std::uint32_t>::max();

bool AcceptedDepth(int depth) {
  return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

std::uint64_t DefaultTableEntries(int depth) { return depth <= 8 ? (1u << depth) : 0; }

std::uint64_t StrideOf(std::int64_t width, int depth) {
  return static_cast<std::uint64_t>((width * depth + 31) / 32) * 4;
}

constexpr std::uint32_t Red(std::uint32_t c) { return c & 0xFF; }
constexpr std::uint32_t Green(std::uint32_t c) { return (c >> 8) & 0xFF; }
constexpr std::uint32_t Blue(std::uint32_t c) { return (c >> 16) & 0xFF; }
constexpr std::uint32_t Colour(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return r | (g << 8) | (b << 16);
}

// The colours of created paletted images: black and white; the sixteen standard colours;
// an even 3-3-2 spread of red, green and blue.
std::uint32_t FixedTableColour(int depth, std::uint32_t i) {
  if (depth == 1) return i ? 0xFFFFFF : 0;
  if (depth == 4) {
    static constexpr std::array<std::uint32_t, 16> kSixteen = {
        Colour(0, 0, 0),       Colour(128, 0, 0),   Colour(0, 128, 0),   Colour(128, 128, 0),
        Colour(0, 0, 128),     Colour(128, 0, 128), Colour(0, 128, 128), Colour(192, 192, 192),
        Colour(128, 128, 128), Colour(255, 0, 0),   Colour(0, 255, 0),   Colour(255, 255, 0),
        Colour(0, 0, 255),     Colour(255, 0, 255), Colour(0, 255, 255), Colour(255, 255, 255)};
    return kSixteen[i];
  }
  return Colour(((i >> 5) & 7) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 255 / 3);
}

}  // namespace

void Bitmap::Clear() {
  Bytes().swap(header_);
  Bytes().swap(colourTable_);
  Bytes().swap(pixels_);
  width_ = height_ = stride_ = 0;
  depth_ = -1;
}

bool Bitmap::Create(std::int32_t width, std::int32_t height, std::int16_t depth,
                    std::optional<std::uint32_t> fill) {
  Clear();
  if (!AcceptedDepth(depth) || width < 1 || height < 1) return false;
  const std::uint64_t stride = StrideOf(width, depth);
  const std::uint64_t entries = DefaultTableEntries(depth);
  const std::uint64_t imageBytes = stride * static_cast<std::uint64_t>(height);
  if (kFileHeaderSize + kInfoHeaderSize + 4 * entries + imageBytes > kMaxBmpLength) return false;
  try {
    header_.assign(kInfoHeaderSize, 0);
    colourTable_.assign(4 * entries, 0);
    pixels_.assign(imageBytes, 0);
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
  std::uint8_t* h = header_.data();
  WriteLe32(h, kInfoHeaderSize);
  WriteLe32(h + 4, static_cast<std::uint32_t>(width));
  WriteLe32(h + 8, static_cast<std::uint32_t>(height));
  WriteLe16(h + 12, 1);
  WriteLe16(h + 14, static_cast<std::uint32_t>(depth));
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint32_t c = FixedTableColour(depth, i);
    colourTable_[4 * i] = static_cast<std::uint8_t>(Blue(c));
    colourTable_[4 * i + 1] = static_cast<std::uint8_t>(Green(c));
    colourTable_[4 * i + 2] = static_cast<std::uint8_t>(Red(c));
  }
  width_ = width;
  height_ = height;
  stride_ = static_cast<std::int32_t>(stride);
  depth_ = depth;
  if (fill) {
    for (std::int32_t x = 0; x < width; ++x)
      for (std::int32_t y = 0; y < height; ++y) SetPixel(x, y, *fill);
  }
  return true;
}

bool Bitmap::LoadBmpBytes(std::span<const std::uint8_t> bytes) {
  // Malformed bytes leave the bitmap empty; good ones reuse its buffers, since a capture
  // loads a snapshot of the same size again and again and a fresh buffer of that size costs
  // more than the copy.
  if (!LoadInto(bytes)) {
    Clear();
    return false;
  }
  return true;
}

bool Bitmap::LoadInto(std::span<const std::uint8_t> bytes) {
  const std::uint64_t length = bytes.size();
  if (length < kFileHeaderSize + kInfoHeaderSize) return false;
  const std::uint8_t* b = bytes.data();
  if (b[0] != 'B' || b[1] != 'M') return false;
  if (ReadLe32(b + 2) > length) return false;

  // The information header, widened to the 40-byte form when it is the old core header.
  std::array<std::uint8_t, kInfoHeaderSize> info{};
  const std::uint32_t infoSize = ReadLe32(b + 14);
  std::uint64_t entrySize = 4;
  if (infoSize == kInfoHeaderSize) {
    std::memcpy(info.data(), b + kFileHeaderSize, kInfoHeaderSize);
  } else if (infoSize == kCoreHeaderSize) {
    WriteLe32(info.data(), kInfoHeaderSize);
    WriteLe32(info.data() + 4, ReadLe16(b + 18));
    WriteLe32(info.data() + 8, ReadLe16(b + 20));
    WriteLe16(info.data() + 12, ReadLe16(b + 22));
    WriteLe16(info.data() + 14, ReadLe16(b + 24));
    entrySize = 3;
  } else {
    return false;
  }
  const std::int32_t width = static_cast<std::int32_t>(ReadLe32(info.data() + 4));
  const std::int32_t height = static_cast<std::int32_t>(ReadLe32(info.data() + 8));
  const int depth = ReadLe16(info.data() + 14);
  const std::uint32_t compression = ReadLe32(info.data() + 16);
  const std::uint32_t coloursUsed = ReadLe32(info.data() + 32);
  if (!AcceptedDepth(depth) || compression != 0) return false;
  // Top-down rows (negative height) are not supported; an image has at least one pixel.
  if (width < 1 || height < 1) return false;

  const std::uint64_t entries = coloursUsed != 0 ? coloursUsed : DefaultTableEntries(depth);
  const std::uint64_t tableStart = kFileHeaderSize + infoSize;
  if (tableStart + entries * entrySize > length) return false;

  const std::uint64_t offset = ReadLe32(b + 10);
  if (offset >= length) return false;
  const std::uint64_t stride = StrideOf(width, depth);
  const std::uint64_t available = length - offset;
  if (static_cast<std::uint64_t>(height) > available / stride) return false;
  const std::uint64_t imageBytes = stride * static_cast<std::uint64_t>(height);
  if (kFileHeaderSize + kInfoHeaderSize + 4 * entries + imageBytes > kMaxBmpLength) return false;

  try {
    header_.assign(info.begin(), info.end());
    colourTable_.assign(4 * entries, 0);
    pixels_.assign(b + offset, b + offset + imageBytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::uint64_t i = 0; i < entries; ++i)
    std::memcpy(colourTable_.data() + 4 * i, b + tableStart + i * entrySize, 3);
  width_ = width;
  height_ = height;
  stride_ = static_cast<std::int32_t>(stride);
  depth_ = static_cast<std::int16_t>(depth);
  return true;
}

Bytes Bitmap::ToBmpBytes() const {
  if (Empty()) return {};
  const std::size_t offset = kFileHeaderSize + kInfoHeaderSize + colourTable_.size();
  Bytes out;
  try {
    out.resize(offset + pixels_.size());
  } catch (const std::bad_alloc&) {
    return {};
  }
  std::uint8_t* o = out.data();
  o[0] = 'B';
  o[1] = 'M';
  WriteLe32(o + 2, static_cast<std::uint32_t>(out.size()));
  WriteLe32(o + 10, static_cast<std::uint32_t>(offset));
  std::memcpy(o + kFileHeaderSize, header_.data(), kInfoHeaderSize);
  if (!colourTable_.empty()) {
    std::memcpy(o + kFileHeaderSize + kInfoHeaderSize, colourTable_.data(), colourTable_.size());
  }
  std::memcpy(o + offset, pixels_.data(), pixels_.size());
  return out;
}

std::int16_t Bitmap::BitDepth() const { return depth_; }
std::int32_t Bitmap::Width() const { return width_; }
std::int32_t Bitmap::Height() const { return height_; }

std::uint32_t Bitmap::TableColour(std::uint32_t index) const {
  // A file may declare fewer colours than its indices reach; those read as black.
  if (static_cast<std::size_t>(index) * 4 + 4 > colourTable_.size()) return 0;
  const std::uint8_t* e = colourTable_.data() + static_cast<std::size_t>(index) * 4;
  return Colour(e[2], e[1], e[0]);
}

std::uint32_t Bitmap::NearestTableIndex(std::uint32_t colour) const {
  const std::uint32_t entries =
      std::min<std::uint32_t>(static_cast<std::uint32_t>(colourTable_.size() / 4), 1u << depth_);
  std::uint32_t best = 0;
  std::uint32_t bestDistance = std::numeric_limits<std::uint32_t>::max();
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint32_t c = TableColour(i);
    const auto d = [](std::uint32_t a, std::uint32_t b) {
      const std::int32_t diff = static_cast<std::int32_t>(a) - static_cast<std::int32_t>(b);
      return static_cast<std::uint32_t>(diff * diff);
    };
    const std::uint32_t distance =
        d(Red(c), Red(colour)) + d(Green(c), Green(colour)) + d(Blue(c), Blue(colour));
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

std::uint32_t Bitmap::GetPixel(std::int32_t x, std::int32_t y) const {
  if (!Inside(x, y)) return 0;
  const std::uint8_t* row = Row(y);
  switch (depth_) {
    case 24:
      return Colour(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case 32:
      return Colour(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    case 16: {
      const std::uint32_t w = ReadLe16(row + 2 * x);
      return Colour(((w >> 10) & 31) * 8, ((w >> 5) & 31) * 8, (w & 31) * 8);
    }
    case 8:
      return TableColour(row[x]);
    case 4:
      return TableColour(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
    default:  // 1
      return TableColour((row[x / 8] >> (7 - x % 8)) & 1);
  }
}

bool Bitmap::SetPixel(std::int32_t x, std::int32_t y, std::uint32_t colour) {
  if (!Inside(x, y)) return false;
  std::uint8_t* row = Row(y);
  const auto r = static_cast<std::uint8_t>(Red(colour));
  const auto g = static_cast<std::uint8_t>(Green(colour));
  const auto b = static_cast<std::uint8_t>(Blue(colour));
  switch (depth_) {
    case 24:
      row[3 * x] = b;
      row[3 * x + 1] = g;
      row[3 * x + 2] = r;
      return true;
    case 32:
      row[4 * x] = b;
      row[4 * x + 1] = g;
      row[4 * x + 2] = r;
      return true;
    case 16:
      WriteLe16(row + 2 * x, ((r / 8u) << 10) | ((g / 8u) << 5) | (b / 8u));
      return true;
    default:
      break;
  }
  const std::uint32_t index = NearestTableIndex(colour);
  if (depth_ == 8) {
    row[x] = static_cast<std::uint8_t>(index);
  } else if (depth_ == 4) {
    std::uint8_t& cell = row[x / 2];
    cell = x % 2 == 0 ? static_cast<std::uint8_t>((cell & 0x0F) | (index << 4))
                      : static_cast<std::uint8_t>((cell & 0xF0) | index);
  } else {
    const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
    std::uint8_t& cell = row[x / 8];
    cell = index ? static_cast<std::uint8_t>(cell | bit) : static_cast<std::uint8_t>(cell & ~bit);
  }
  return true;
}

bool Bitmap::CopyRegion(std::int32_t sourceX, std::int32_t sourceY,
                        std::optional<std::int32_t> width, std::optional<std::int32_t> height,
                        Bitmap* destination, std::int32_t destX, std::int32_t destY,
                        std::optional<std::uint32_t> transparent) {
  Bitmap& dest = destination ? *destination : *this;
  if (Empty() || dest.Empty()) return false;
  const std::int64_t w = !width ? width_ : *width == -1 ? dest.width_ : *width;
  const std::int64_t h = !height ? height_ : *height == -1 ? dest.height_ : *height;
  // A negative size names no block at all.
  if (w < 0 || h < 0) return false;
  if (sourceX < 0 || sourceY < 0 || destX < 0 || destY < 0) return false;
  if (sourceX + w > width_ || sourceY + h > height_ || destX + w > dest.width_ ||
      destY + h > dest.height_) {
    return false;
  }
  for (std::int32_t i = 0; i < w; ++i) {
    for (std::int32_t j = 0; j < h; ++j) {
      const std::uint32_t colour = GetPixel(sourceX + i, sourceY + j);
      if (transparent && colour == *transparent) continue;
      dest.SetPixel(destX + i, destY + j, colour);
    }
  }
  return true;
}

}  // namespace lanxi
