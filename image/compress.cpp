#include "image/compress.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vector>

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

// Streams kept for the next call, so that each call skips the stream's set-up. A caller holds
// one for the length of its call; several threads may measure at once. (Not thread_local:
// mingw's emulated thread-local storage was seen to fault destroying one as a thread ended.)
std::mutex poolMutex;
std::vector<std::unique_ptr<SizingStream>> pool;

std::unique_ptr<SizingStream> TakeStream() {
  {
    std::lock_guard lock(poolMutex);
    if (!pool.empty()) {
      std::unique_ptr<SizingStream> stream = std::move(pool.back());
      pool.pop_back();
      return stream;
    }
  }
  return std::make_unique<SizingStream>();
}

void GiveBackStream(std::unique_ptr<SizingStream> stream) {
  std::lock_guard lock(poolMutex);
  pool.push_back(std::move(stream));
}

// Up to this many bytes, compress2 writes one deflate block: zlib ends a block early only when
// its symbol buffer (16383 symbols at the default memory level) fills, and no symbol codes
// less than one byte.
constexpr std::size_t kOneBlockInput = 16382;

// The fewest bits a prefix code can spend on `m` different symbols used once each: the leaf
// depths of the shallowest binary tree with m leaves (deflate gives even a lone symbol 1 bit).
std::uint64_t LeastCodeBits(std::uint64_t m) {
  if (m <= 1) return m;
  int k = 0;
  while ((std::uint64_t{2} << k) <= m) ++k;  // k = floor(log2 m)
  return m * k + 2 * (m - (std::uint64_t{1} << k));
}

// A floor under CompressedSize for an input of one block. The first appearance of each byte
// value can only be a literal (a match copies bytes met before), so the block codes at least
// that many literals plus its end-of-block symbol. Stored, it holds every input byte; with
// the fixed codes each literal takes 8 bits or more and the end 7; with its own codes the
// literals and the end take distinct prefix codes after at least 14 bits of table sizes.
std::uint64_t OneBlockSizeFloor(std::span<const std::uint8_t> input) {
  std::array<bool, 256> seen{};
  std::uint64_t distinct = 0;
  for (const std::uint8_t b : input) {
    distinct += !seen[b];
    seen[b] = true;
  }
  const std::uint64_t stored = 8 * input.size();
  const std::uint64_t fixed = 8 * distinct + 7;
  const std::uint64_t dynamic = 14 + LeastCodeBits(distinct + 1);
  const std::uint64_t blockBits = 3 + std::min({stored, fixed, dynamic});
  // Tag and length, the zlib header, the block rounded up to whole bytes, the Adler-32.
  return kHeaderSize + 2 + (blockBits + 7) / 8 + 4;
}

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
  std::unique_ptr<SizingStream> stream = TakeStream();
  const std::optional<std::uint64_t> streamLength = stream->StreamLength(input);
  GiveBackStream(std::move(stream));
  if (!streamLength || *streamLength > BufferBound(length) ||
      kHeaderSize + *streamLength >
          static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    return 0;
  }
  return static_cast<std::int32_t>(kHeaderSize + *streamLength);
}

bool CompressedSizeBelow(std::span<const std::uint8_t> input, std::int32_t limit) {
  if (!input.empty() && input.size() <= kOneBlockInput && limit >= 0 &&
      OneBlockSizeFloor(input) >= static_cast<std::uint64_t>(limit)) {
    return false;
  }
  return CompressedSize(input) < limit;
}

}  // namespace lanxi
