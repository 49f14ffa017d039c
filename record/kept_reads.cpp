/*
 * Hashes a picture's pixel bytes, and keeps the board areas of recent reads in a small ring,
 * packed to 16 bits a pixel. Keep overwrites the oldest slot, Reads copies the slots out in order,
 * and KeptPicture unpacks one copy into a full-size bitmap. The ring and its counter are shared
 * under one lock. With LANXI_NO_RECORDER defined nothing is kept, so Reads returns an empty list.
 */
#include "record/kept_reads.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lanxi {

std::uint64_t PictureFingerprint(const Bitmap& picture) {
  const std::span<const std::uint8_t> bytes = picture.PixelRows();
  if (bytes.empty()) return 0;
  // Eight bytes at a time: a picture of the game window is some 1.5 MB.
  std::uint64_t h =
      0xCBF29CE484222325ull ^ bytes.size() ^ (std::uint64_t(std::uint32_t(picture.Width())) << 32);
  const std::size_t words = bytes.size() / 8;
  for (std::size_t i = 0; i < words; ++i) {
    std::uint64_t w;
    std::memcpy(&w, bytes.data() + 8 * i, 8);
    h = (std::rotl(h, 23) ^ w) * 0x9E3779B97F4A7C15ull;
  }
  for (std::size_t i = 8 * words; i < bytes.size(); ++i) h = (h ^ bytes[i]) * 0x100000001B3ull;
  return h | 1;  // never 0
}

Bitmap KeptPicture(const KeptRead& read) {
  Bitmap picture;
  if (!picture.Create(read.pictureWidth, read.pictureHeight, 24, 0)) return picture;
  const PixelRect& a = read.area;
  for (std::int32_t y = 0; y < a.height; ++y) {
    for (std::int32_t x = 0; x < a.width; ++x) {
      // Scales 5 and 6 bits back to 0..255. The low bits are lost: a red of 200 was kept as 25 and
      // returns as 205, so read.fingerprint can't be recomputed from this picture.
      const std::uint32_t p = read.rgb565[std::size_t(y) * a.width + x];
      const std::uint32_t r = (p >> 11 & 31) * 255 / 31, g = (p >> 5 & 63) * 255 / 63,
                          b = (p & 31) * 255 / 31;
      picture.SetPixel(a.x + x, a.y + y, b << 16 | g << 8 | r);  // 0x00BBGGRR
    }
  }
  return picture;
}

void KeptReads::Keep(std::int64_t atUs, const char* why, std::uint64_t fingerprint,
                     const Bitmap& picture, PixelRect area, std::span<const std::int32_t> kinds) {
#ifndef LANXI_NO_RECORDER
  const std::int16_t depth = picture.BitDepth();
  // Leaves before a slot is taken, so an unsupported depth doesn't cost the oldest read.
  if (depth != 24 && depth != 32) return;
  // Clipped to the picture: a read of a small window or of the whole screen.
  area.width = std::max(0, std::min(area.x + area.width, picture.Width()) - std::max(area.x, 0));
  area.height = std::max(0, std::min(area.y + area.height, picture.Height()) - std::max(area.y, 0));
  // Moved only after the sizes are cut, which need the old corner: x = -10 with width 50 ends at
  // 40, so 40 columns remain, not 50.
  area.x = std::max(area.x, 0);
  area.y = std::max(area.y, 0);
  std::lock_guard lock(mutex_);
  KeptRead& read = reads_[kept_ % kKeptReads];
  ++kept_;
  read.atUs = atUs;
  // Only the pointer is stored, so the text must outlive the read.
  read.why = why;
  read.fingerprint = fingerprint;
  read.pictureWidth = picture.Width();
  read.pictureHeight = picture.Height();
  read.area = area;
  // The same buffers every read: allocated at the first and reused (an area never grows
  // beyond the board's).
  read.rgb565.resize(std::size_t(area.width) * area.height);
  read.kinds.assign(kinds.begin(), kinds.end());
  const std::size_t step = depth / 8;
  const std::span<const std::uint8_t> rows = picture.PixelRows();
  for (std::int32_t y = 0; y < area.height; ++y) {
    // Rows are stored bottom line first.
    const std::uint8_t* row =
        rows.data() + std::size_t(picture.Height() - 1 - (area.y + y)) * picture.Stride();
    std::uint16_t* out = read.rgb565.data() + std::size_t(y) * area.width;
    for (std::int32_t x = 0; x < area.width; ++x) {
      const std::uint8_t* p = row + (area.x + x) * step;  // B, G, R
      // Red 255, green 128, blue 0 become 31, 32 and 0, packed as 0xFC00.
      out[x] = static_cast<std::uint16_t>((p[2] >> 3) << 11 | (p[1] >> 2) << 5 | p[0] >> 3);
    }
  }
#else
  (void)atUs, (void)why, (void)fingerprint, (void)picture, (void)area, (void)kinds;
#endif
}

std::vector<KeptRead> KeptReads::Reads() const {
  std::lock_guard lock(mutex_);
  std::vector<KeptRead> reads;
  const std::size_t held = std::min(kept_, kKeptReads);
  // After five reads i runs 2, 3, 4, which are slots 2, 0, 1: oldest first.
  for (std::size_t i = kept_ - held; i < kept_; ++i) reads.push_back(reads_[i % kKeptReads]);
  return reads;
}

}  // namespace lanxi
