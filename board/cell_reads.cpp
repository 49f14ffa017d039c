#include "board/cell_reads.h"

#include <algorithm>

#include "board/board_capture.h"
#include "game/game_profile.h"
#include "image/snapshot_bmp.h"

namespace lanxi {

namespace {

// Samples and area reads share the 24-bit row layout but not every header field, so only the
// pixel rows are compared.
bool SamePixels(const Bytes& read, const Bytes& sample) {
  return read.size() == sample.size() && read.size() > kSnapshotHeaderSize &&
         std::equal(read.begin() + kSnapshotHeaderSize, read.end(),
                    sample.begin() + kSnapshotHeaderSize);
}

CellLook Compare(const Bytes& read, const BoardGrid& grid, CellPos p) {
  if (read.empty()) return CellLook::kUnreadable;
  if (SamePixels(read, grid.At(p).sample)) return CellLook::kAsAnalysed;
  if (SamePixels(read, grid.emptyReference)) return CellLook::kEmpty;
  return SnapshotFlatColour(read) ? CellLook::kBlank : CellLook::kChanged;
}

}  // namespace

CellLook LookAtCell(AreaReader& reader, WindowHandle window, const BoardGrid& grid, CellPos p) {
  const int x = (p.column - 1) * kSampleColumnPitch + kSampleLeft;
  const int y = (p.row - 1) * kSampleRowPitch + kSampleTop;
  return Compare(reader.Read(window, x, y, kSampleWidth, kSampleHeight), grid, p);
}

CellLook LookAtCell(const Bitmap& picture, const BoardGrid& grid, CellPos p) {
  if (picture.Empty()) return CellLook::kUnreadable;
  return Compare(CellSample(picture, p), grid, p);
}

}  // namespace lanxi
