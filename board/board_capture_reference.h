// Board analysis written exactly as its rules read: every sample cut pixel by pixel into its
// own Bitmap, measured with a fresh compress2 call, and compared with every earlier cell.
// The fast AnalyseBoard must agree with it on every board; benchmarks use it as the baseline.
#pragma once

#include "board/board_grid.h"
#include "image/bitmap.h"

namespace lanxi {

void AnalyseBoardReference(const Bitmap& captureBitmap, BoardGrid& grid);
Bytes CutTileSampleReference(const Bitmap& captureBitmap, BoardGrid& grid, int column, int row);
void ClassifyTileReference(BoardGrid& grid, int index, const Bytes& sample);

}  // namespace lanxi
