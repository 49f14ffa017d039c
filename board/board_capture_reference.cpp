#include "board/board_capture_reference.h"

#include "board/board_capture.h"
#include "image/compress.h"

namespace lanxi {

Bytes CutTileSampleReference(const Bitmap& captureBitmap, BoardGrid& grid, int column, int row) {
  Bitmap s;
  s.Create(kSampleWidth, kSampleHeight, captureBitmap.BitDepth());
  const int x0 = (column - 1) * kSampleColumnPitch + kSampleLeft;
  const int y0 = (row - 1) * kSampleRowPitch + kSampleTop;
  for (int dx = 0; dx < kSampleWidth; ++dx) {
    for (int dy = 0; dy < kSampleHeight; ++dy) {
      s.SetPixel(dx, dy, captureBitmap.GetPixel(x0 + dx, y0 + dy));
    }
  }
  Bytes bytes = s.ToBmpBytes();
  const auto compressedSize = static_cast<int>(CompressBytes(bytes).size());
  if (compressedSize < kEmptyThreshold && grid.emptyReference.empty()) {
    grid.emptyReference = bytes;
  }
  return bytes;
}

void ClassifyTileReference(BoardGrid& grid, int index, const Bytes& sample) {
  for (int k = 1; k <= index - 1; ++k) {
    if (SamplesEqual(grid.At(k).sample, sample)) {
      grid.At(index).kind = grid.At(k).kind;
      grid.At(index).sample = sample;
      return;
    }
  }
  grid.kindCounter = grid.kindCounter + 1;
  grid.At(index).kind = grid.kindCounter;
  grid.At(index).sample = sample;
}

void AnalyseBoardReference(const Bitmap& captureBitmap, BoardGrid& grid) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const int index = (row - 1) * kColumns + column;
      const Bytes sample = CutTileSampleReference(captureBitmap, grid, column, row);
      if (SamplesEqual(sample, grid.emptyReference)) {
        grid.At(index).kind = 0;
        grid.At(index).sample = sample;
      } else {
        ClassifyTileReference(grid, index, sample);
      }
    }
  }
}

}  // namespace lanxi
