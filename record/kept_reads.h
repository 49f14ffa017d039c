// The pictures of the last whole-board reads, for the diagnosis's read-1.png ... read-3.png:
// each read's board area kept at 16 bits a pixel in buffers allocated at the first read and
// reused, with the kinds the read found. Only the thread that reads the board keeps and takes
// them (the event loop's); the lock is for safety, held for one copy.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "image/bitmap.h"
#include "image/bitmap_drawing.h"

namespace lanxi {

// Three reads: the last one and the two before it (the read before an outstayed pair's re-read,
// and the one before that). A board area of 584 x 380 at 2 bytes a pixel is 444 KB a read.
inline constexpr std::size_t kKeptReads = 3;

struct KeptRead {
  std::int64_t atUs = 0;
  const char* why = "";
  std::uint64_t fingerprint = 0;
  std::int32_t pictureWidth = 0;  // the whole picture the area was cut from
  std::int32_t pictureHeight = 0;
  PixelRect area;                     // inside the picture, clipped to it
  std::vector<std::uint16_t> rgb565;  // area.width x area.height, row after row, top first
  std::vector<std::int32_t> kinds;    // the read's kinds by place
};

// 64 bits of a picture's pixels: equal pictures give equal fingerprints; 0 for none.
std::uint64_t PictureFingerprint(const Bitmap& picture);

// A kept picture's area back as a bitmap the size of the whole picture, black elsewhere.
Bitmap KeptPicture(const KeptRead& read);

class KeptReads {
 public:
  // Keeps the area of the picture (24 or 32 bits a pixel) in place of the oldest read.
  void Keep(std::int64_t atUs, const char* why, std::uint64_t fingerprint, const Bitmap& picture,
            PixelRect area, std::span<const std::int32_t> kinds);
  // The reads kept, oldest first.
  std::vector<KeptRead> Reads() const;

 private:
  mutable std::mutex mutex_;
  std::array<KeptRead, kKeptReads> reads_;
  std::size_t kept_ = 0;
};

}  // namespace lanxi
