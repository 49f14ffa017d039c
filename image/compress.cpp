#include "image/compress.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <optional>

namespace lanxi {

namespace {

constexpr std::array<std::uint8_t, 4> kTag = {0x0D, 0x0F, 0x3E, 0x03};
constexpr std::size_t kHeaderSize = 8;

// The output room compress2 is given: a stream longer than this is an error.
std::uint64_t BufferBound(std::uint64_t length) { return length / 1000 + length + 1024; }

// One deflate stream per thread, set up exactly as compress2 sets up its own, and reset
// between measures: setting a stream up costs far more than compressing a tile sample.
class SizingStream {
 public:
  SizingStream() {
    ready_ = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS, 8,
                          Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~SizingStream() {
    if (ready_) deflateEnd(&stream_);
  }
  SizingStream(const SizingStream&) = delete;
  SizingStream& operator=(const SizingStream&) = delete;

  // The zlib stream's length, or nullopt on a zlib error. Output goes to a fixed scratch
  // area and is only counted.
  std::optional<std::uint64_t> StreamLength(std::span<const std::uint8_t> input) {
    if (!ready_ || deflateReset(&stream_) != Z_OK) return std::nullopt;
    const std::uint8_t* next = input.data();
    std::uint64_t left = input.size();
    int err = Z_OK;
    do {
      if (stream_.avail_in == 0) {
        const uInt chunk = static_cast<uInt>(std::min<std::uint64_t>(left, kMaxChunk));
        stream_.next_in = const_cast<Bytef*>(next);
        stream_.avail_in = chunk;
        next += chunk;
        left -= chunk;
      }
      stream_.next_out = scratch_.data();
      stream_.avail_out = static_cast<uInt>(scratch_.size());
      err = deflate(&stream_, left ? Z_NO_FLUSH : Z_FINISH);
    } while (err == Z_OK);
    const std::uint64_t produced = stream_.total_out;
    // Leave no pointer into the caller's bytes behind.
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    if (err != Z_STREAM_END) return std::nullopt;
    return produced;
  }

 private:
  static constexpr std::uint64_t kMaxChunk = std::numeric_limits<uInt>::max();
  z_stream stream_{};
  bool ready_ = false;
  std::array<Bytef, 16384> scratch_{};
};

}  // namespace

Bytes CompressBytes(std::span<const std::uint8_t> input) {
  const std::uint64_t length = input.size();
  const std::uint64_t bound = BufferBound(length);
  // compress2 takes uLong sizes (32 bits on Windows) and the header holds a 32-bit length.
  if (length > std::numeric_limits<std::uint32_t>::max() ||
      bound > std::numeric_limits<uLong>::max()) {
    return {};
  }
  Bytes out;
  try {
    out.resize(kHeaderSize + (length == 0 ? 0 : bound));
  } catch (const std::bad_alloc&) {
    return {};
  }
  std::copy(kTag.begin(), kTag.end(), out.begin());
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
  if (length == 0) return out;
  uLongf streamLength = static_cast<uLongf>(bound);
  if (compress2(out.data() + kHeaderSize, &streamLength, input.data(), static_cast<uLong>(length),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return {};
  }
  out.resize(kHeaderSize + streamLength);
  return out;
}

std::int32_t CompressedSize(std::span<const std::uint8_t> input) {
  const std::uint64_t length = input.size();
  if (length == 0) return kHeaderSize;
  if (length > std::numeric_limits<std::uint32_t>::max() ||
      BufferBound(length) > std::numeric_limits<uLong>::max()) {
    return 0;
  }
  thread_local SizingStream stream;
  const std::optional<std::uint64_t> streamLength = stream.StreamLength(input);
  if (!streamLength || *streamLength > BufferBound(length) ||
      kHeaderSize + *streamLength >
          static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    return 0;
  }
  return static_cast<std::int32_t>(kHeaderSize + *streamLength);
}

}  // namespace lanxi
