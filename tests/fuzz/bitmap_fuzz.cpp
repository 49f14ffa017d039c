// Fuzz target: any bytes loaded as a BMP, then every read the program makes of a loaded image
// (its depth and size, pixels over the whole image, a block copied into a tile-sized
// reference, a tile sample cut for the board, the BMP bytes written back out). Beyond "no
// crash", it checks what must hold of any image that loaded: pixels read back the same after
// writing out and loading again, a copied block equals its source, and the fast sample cut
// equals the pixel-by-pixel one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <utility>

#include "board/board_capture.h"
#include "board/board_capture_reference.h"
#include "board/board_grid.h"
#include "image/bitmap.h"

namespace {

using lanxi::Bitmap;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bitmap fuzz: %s\n", what);
  std::abort();
}
void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

bool KnownDepth(int depth) {
  return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// Choices of the later reads, taken from the input's last bytes so that the fuzzer steers
// them along with the image.
struct Choices {
  std::int32_t sourceX = 0;
  std::int32_t sourceY = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  int column = 0;
  int row = 0;
  bool cutOtherDepths = false;
};

Choices ChoicesFrom(std::span<const std::uint8_t> data) {
  std::uint8_t b[8] = {};
  for (std::size_t i = 0; i < 8 && i < data.size(); ++i) b[i] = data[data.size() - 1 - i];
  Choices c;
  // Signed, so that negative and far-out positions are tried too.
  c.sourceX = static_cast<std::int8_t>(b[0]) * 3;
  c.sourceY = static_cast<std::int8_t>(b[1]) * 3;
  c.width = static_cast<std::int8_t>(b[2]) % 40;
  c.height = static_cast<std::int8_t>(b[3]) % 40;
  c.column = b[4] % 21;  // columns 1..19 and rows 1..11, and one step past each edge
  c.row = b[5] % 13;
  c.cutOtherDepths = (b[6] & 3) == 0;
  return c;
}

// Every pixel of a small image; a spread grid of some thousand of a large one (a few
// kilobytes of input can hold a quarter million 1-bit pixels, and the fuzzer needs speed).
template <typename Visit>
void ForPixels(const Bitmap& image, Visit visit) {
  const std::int64_t w = image.Width();
  const std::int64_t h = image.Height();
  std::int64_t step = 1;
  while ((w / step + 1) * (h / step + 1) > 1024) ++step;
  for (std::int64_t y = 0; y < h; y += step)
    for (std::int64_t x = 0; x < w; x += step)
      visit(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

void CheckLoadedImage(const Bitmap& image) {
  Check(!image.Empty() && image.Width() >= 1 && image.Height() >= 1, "loaded but empty");
  Check(KnownDepth(image.BitDepth()), "unknown depth accepted");
  Check(static_cast<std::uint64_t>(image.Stride()) * static_cast<std::uint64_t>(image.Height()) ==
            image.PixelRows().size(),
        "pixel rows do not match stride x height");
  ForPixels(image, [&](std::int32_t x, std::int32_t y) {
    Check(image.GetPixel(x, y) <= 0xFFFFFF, "colour beyond 24 bits");
  });
  // Outside the image nothing is read.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {image.Width(), 0}, {0, image.Height()}})
    Check(image.GetPixel(x, y) == 0, "pixel outside the image");
}

void CheckRoundTrip(const Bitmap& image) {
  const lanxi::Bytes bytes = image.ToBmpBytes();
  Check(!bytes.empty(), "a loaded image wrote no bytes");
  Bitmap again;
  Check(again.LoadBmpBytes(bytes), "written bytes do not load");
  Check(again.Width() == image.Width() && again.Height() == image.Height() &&
            again.BitDepth() == image.BitDepth(),
        "size or depth changed in the round trip");
  ForPixels(image, [&](std::int32_t x, std::int32_t y) {
    Check(again.GetPixel(x, y) == image.GetPixel(x, y), "pixel changed in the round trip");
  });
  Check(again.ToBmpBytes() == bytes, "writing out is not stable");
}

void CheckCopyIntoReference(Bitmap& image, const Choices& c) {
  // The size of a tile sample, as the board capture makes them.
  constexpr std::uint32_t kFill = 0x123456;
  Bitmap reference;
  Check(reference.Create(26, 30, 24, kFill), "reference not created");
  const bool copied = image.CopyRegion(c.sourceX, c.sourceY, c.width, c.height, &reference, 0, 0);
  // A size of -1 stands for the destination's.
  const std::int32_t blockWidth = c.width == -1 ? reference.Width() : c.width;
  const std::int32_t blockHeight = c.height == -1 ? reference.Height() : c.height;
  for (std::int32_t y = 0; y < 30; ++y) {
    for (std::int32_t x = 0; x < 26; ++x) {
      const bool inBlock = copied && x < blockWidth && y < blockHeight;
      const std::uint32_t want = inBlock ? image.GetPixel(c.sourceX + x, c.sourceY + y) : kFill;
      Check(reference.GetPixel(x, y) == want, "copied block differs from its source");
    }
  }
}

void CheckTileSample(const Bitmap& image, const Choices& c) {
  // A cell wholly outside the image is plain black either way; the literal cut compresses
  // every sample afresh, too slow to spend on those.
  const std::int64_t left =
      lanxi::kSampleLeft + std::int64_t{lanxi::kSampleColumnPitch} * (c.column - 1);
  const std::int64_t top = lanxi::kSampleTop + std::int64_t{lanxi::kSampleRowPitch} * (c.row - 1);
  if (left >= image.Width() || left + lanxi::kSampleWidth <= 0 || top >= image.Height() ||
      top + lanxi::kSampleHeight <= 0) {
    return;
  }
  // Cutting a sample from a paletted image looks up the nearest table entry for every pixel,
  // which would take most of the fuzzer's time; one input in four does it.
  if (image.BitDepth() != 24 && !c.cutOtherDepths) return;
  lanxi::BoardGrid fast;
  const lanxi::Bytes sample = lanxi::CutTileSample(image, fast, c.column, c.row);
  Bitmap cut;
  Check(cut.LoadBmpBytes(sample) && cut.Width() == lanxi::kSampleWidth &&
            cut.Height() == lanxi::kSampleHeight && cut.BitDepth() == image.BitDepth(),
        "a tile sample that is not a whole sample-sized image");
  // Only 24-bit captures take the fast path of copying rows; other depths are cut pixel by
  // pixel like the literal version.
  if (image.BitDepth() != 24) return;
  lanxi::BoardGrid literal;
  const lanxi::Bytes expected = lanxi::CutTileSampleReference(image, literal, c.column, c.row);
  Check(sample == expected, "fast tile sample differs from the pixel-by-pixel one");
  Check(fast.emptyReference == literal.emptyReference, "empty reference taken differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  Bitmap image;
  if (!image.LoadBmpBytes(input)) {
    Check(image.Empty() && image.BitDepth() == -1 && image.ToBmpBytes().empty(),
          "a failed load left an image behind");
    return 0;
  }
  const Choices choices = ChoicesFrom(input);
  CheckLoadedImage(image);
  CheckRoundTrip(image);
  CheckCopyIntoReference(image, choices);
  CheckTileSample(image, choices);
  return 0;
}
