#include "board/board_capture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "game/printed_picture.h"
#include "image/compress.h"
#include "os/dpi_scope.h"

namespace lanxi {

namespace {

constexpr int kBmpHeaderSize = 54;
constexpr int kSampleStride = 80;  // 26 pixels of 3 bytes, padded to a multiple of 4
constexpr std::size_t kSampleBytes = kBmpHeaderSize + kSampleStride * kSampleHeight;  // 2454

std::int64_t SampleLeft(int column) {
  return (static_cast<std::int64_t>(column) - 1) * kSampleColumnPitch + kSampleLeft;
}
std::int64_t SampleTop(int row) {
  return (static_cast<std::int64_t>(row) - 1) * kSampleRowPitch + kSampleTop;
}

// The first 54 bytes every 24-bit sample shares, taken from the Bitmap that the sample's
// form is defined by.
const std::array<std::uint8_t, kBmpHeaderSize>& SampleHeader() {
  static const std::array<std::uint8_t, kBmpHeaderSize> header = [] {
    Bitmap s;
    s.Create(kSampleWidth, kSampleHeight, 24);
    const Bytes bytes = s.ToBmpBytes();
    std::array<std::uint8_t, kBmpHeaderSize> h{};
    std::copy_n(bytes.begin(), kBmpHeaderSize, h.begin());
    return h;
  }();
  return header;
}

// Any depth, and the empty capture (which gives an empty sample): pixel by pixel.
Bytes CutSamplePerPixel(const Bitmap& capture, int column, int row) {
  Bitmap s;
  s.Create(kSampleWidth, kSampleHeight, capture.BitDepth());
  const std::int64_t x0 = SampleLeft(column);
  const std::int64_t y0 = SampleTop(row);
  for (int dx = 0; dx < kSampleWidth; ++dx) {
    for (int dy = 0; dy < kSampleHeight; ++dy) {
      const std::int64_t x = x0 + dx;
      const std::int64_t y = y0 + dy;
      const bool inside = x >= 0 && y >= 0 && x < capture.Width() && y < capture.Height();
      s.SetPixel(dx, dy,
                 inside
                     ? capture.GetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y))
                     : 0);
    }
  }
  return s.ToBmpBytes();
}

// A 24-bit capture: the sample's rows are slices of the capture's rows, so copy them.
void CutSample24(const Bitmap& capture, int column, int row, Bytes& out) {
  out.resize(kSampleBytes);
  const auto& header = SampleHeader();
  std::copy(header.begin(), header.end(), out.begin());
  const std::int64_t x0 = SampleLeft(column);
  const std::int64_t y0 = SampleTop(row);
  const std::int64_t width = capture.Width();
  const std::int64_t height = capture.Height();
  // The part of each line that lies inside the capture, in bytes from the line's start.
  const auto from = static_cast<std::size_t>(std::clamp<std::int64_t>(-x0, 0, kSampleWidth) * 3);
  const auto to =
      static_cast<std::size_t>(std::clamp<std::int64_t>(width - x0, 0, kSampleWidth) * 3);
  const std::uint8_t* rows = capture.PixelRows().data();
  for (int dy = 0; dy < kSampleHeight; ++dy) {
    std::uint8_t* line = out.data() + kBmpHeaderSize + (kSampleHeight - 1 - dy) * kSampleStride;
    const std::int64_t y = y0 + dy;
    if (y < 0 || y >= height || from >= to) {
      std::memset(line, 0, kSampleStride);
      continue;
    }
    const std::uint8_t* source =
        rows + (height - 1 - y) * capture.Stride() + (x0 * 3 + static_cast<std::int64_t>(from));
    std::memset(line, 0, from);
    std::memcpy(line + from, source, to - from);
    std::memset(line + to, 0, kSampleStride - to);
  }
}

Bytes CutSample(const Bitmap& capture, int column, int row) {
  if (capture.BitDepth() != 24) return CutSamplePerPixel(capture, column, row);
  Bytes out;
  CutSample24(capture, column, row, out);
  return out;
}

void TakeReferenceIfUniform(BoardGrid& grid, const Bytes& sample) {
  if (grid.emptyReference.empty() && CompressedSizeBelow(sample, kEmptyThreshold)) {
    grid.emptyReference = sample;
  }
}

std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
std::uint64_t Mix(std::uint64_t h, std::uint64_t w) {
  h = (h ^ w) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 32);
}

// A quick 64-bit hash of a sample; equal hashes are always confirmed byte by byte, so it
// only has to spread different samples well. Four independent lanes keep the multiplier busy.
std::uint64_t HashSample(std::span<const std::uint8_t> bytes) {
  std::uint64_t a = bytes.size(), b = 0x243F6A8885A308D3ull, c = 0x13198A2E03707344ull,
                d = 0xA4093822299F31D0ull;
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  for (; left >= 32; left -= 32, p += 32) {
    a = Mix(a, Load64(p));
    b = Mix(b, Load64(p + 8));
    c = Mix(c, Load64(p + 16));
    d = Mix(d, Load64(p + 24));
  }
  std::uint64_t tail = 0;
  for (std::size_t i = 0; i < left; ++i) tail = (tail << 8) | p[i];
  return Mix(Mix(Mix(Mix(a, b), c), d), tail);
}

// The first cell of this analysis to show each distinct sample, found by hash.
class FirstSeen {
 public:
  // The index of the earlier cell whose sample equals this one, or 0.
  int Find(const BoardGrid& grid, std::uint64_t hash, const Bytes& sample) const {
    for (std::size_t slot = hash & kMask; index_[slot] != 0; slot = (slot + 1) & kMask) {
      if (hash_[slot] == hash && SamplesEqual(grid.At(index_[slot]).sample, sample)) {
        return index_[slot];
      }
    }
    return 0;
  }
  void Add(std::uint64_t hash, int index) {
    std::size_t slot = hash & kMask;
    while (index_[slot] != 0) slot = (slot + 1) & kMask;
    hash_[slot] = hash;
    index_[slot] = static_cast<std::int16_t>(index);
  }

 private:
  static constexpr std::size_t kSlots = 512;  // more than twice the cells: short probes
  static constexpr std::size_t kMask = kSlots - 1;
  std::array<std::uint64_t, kSlots> hash_{};
  std::array<std::int16_t, kSlots> index_{};
};

}  // namespace

void CaptureBoard(Os& os, GameWindowState& game, Bitmap& captureBitmap, BoardGrid& grid) {
  const WindowHandle window = os.FindTopLevelWindow(kGameWindowTitle);
  game.SetWindow(window);
  // The game's own pixels: an old game is stretched on a scaled display, and only its own
  // awareness sees the tiles where the board expects them.
  DpiScope scope(os, window);
  const Bytes bytes = os.SnapshotWindow(window);
  captureBitmap.LoadBmpBytes(bytes);
  grid.kindCounter = 0;
}

bool CapturePrintedBoard(Os& os, GameWindowState& game, Bitmap& captureBitmap, BoardGrid& grid) {
  const WindowHandle window = os.FindTopLevelWindow(kGameWindowTitle);
  game.SetWindow(window);
  Bitmap printed;
  if (!PrintBoardPicture(os, window, printed)) return false;
  captureBitmap = std::move(printed);
  grid.kindCounter = 0;
  return true;
}

bool PrintBoardPicture(Os& os, WindowHandle window, Bitmap& picture) {
  return PrintGamePicture(os, window, picture) && !BoardPlacesShowOneColour(picture);
}

Bytes CellSample(const Bitmap& captureBitmap, CellPos position) {
  return CutSample(captureBitmap, position.column, position.row);
}

Bytes CutTileSample(const Bitmap& captureBitmap, BoardGrid& grid, int column, int row) {
  Bytes sample = CutSample(captureBitmap, column, row);
  TakeReferenceIfUniform(grid, sample);
  return sample;
}

void ClassifyTile(BoardGrid& grid, int index, const Bytes& sample) {
  if (index < 1 || index > kCellCount) return;
  BoardCell& cell = grid.At(index);
  for (int k = 1; k < index; ++k) {
    if (SamplesEqual(grid.At(k).sample, sample)) {
      cell.kind = grid.At(k).kind;
      cell.sample = sample;
      return;
    }
  }
  cell.kind = ++grid.kindCounter;
  cell.sample = sample;
}

// Gives the same kinds, samples, counter and reference as cutting each sample with
// CutTileSample and classifying it against every earlier cell, but: samples are cut
// straight into the cells, earlier equal samples are found by hash, and the compressed
// size is only measured while it can still matter.
void AnalyseBoard(const Bitmap& captureBitmap, BoardGrid& grid) {
  AnalyseBoard(captureBitmap, grid, CellMask{});
}

void AnalyseBoard(const Bitmap& captureBitmap, BoardGrid& grid, const CellMask& unseen) {
  const bool rowsCanBeCopied = captureBitmap.BitDepth() == 24;
  FirstSeen firstSeen;
  std::uint64_t referenceHash = HashSample(grid.emptyReference);
  for (int index = 1; index <= kCellCount; ++index) {
    const CellPos pos = CellPosOf(index);
    BoardCell& cell = grid.At(index);
    if (rowsCanBeCopied) {
      CutSample24(captureBitmap, pos.column, pos.row, cell.sample);
    } else {
      cell.sample = CutSamplePerPixel(captureBitmap, pos.column, pos.row);
    }
    if (unseen.test(static_cast<std::size_t>(index - 1))) {
      cell.kind = kCoveredKind;
      continue;
    }
    const Bytes& sample = cell.sample;
    const std::uint64_t hash = HashSample(sample);
    const int earlier = firstSeen.Find(grid, hash, sample);

    // An earlier equal sample was measured already and did not become the reference.
    if (grid.emptyReference.empty() && earlier == 0) {
      TakeReferenceIfUniform(grid, sample);
      if (!grid.emptyReference.empty()) referenceHash = hash;
    }

    if (hash == referenceHash && SamplesEqual(sample, grid.emptyReference)) {
      cell.kind = 0;
    } else if (earlier != 0) {
      cell.kind = grid.At(earlier).kind;
    } else {
      cell.kind = ++grid.kindCounter;
    }
    if (earlier == 0) firstSeen.Add(hash, index);
  }
}

}  // namespace lanxi
