#include "bench/bench_boards.h"

#include <utility>
#include <vector>

#include "image/snapshot_bmp.h"
#include "practice/game.h"
#include "practice/layouts.h"
#include "practice/screens.h"

namespace lanxi::bench {

namespace {

// Practice places count 0..208 in the same row-major order as CellIndex 1..209.
Kinds KindsOf(const practice::Board& board) {
  Kinds kinds{};
  for (int i = 0; i < kCellCount; ++i) kinds[i] = board.kinds[i];
  return kinds;
}

}  // namespace

Kinds FullBoard() {
  Kinds kinds = KindsOf(practice::DealLayout(practice::Layout::kFull, 1, {}).board);
  for (int& kind : kinds) {
    if (kind == 0) std::swap(kind, kinds[kCellCount - 1]);
  }
  return kinds;
}

Kinds NoPairBoard() {
  return KindsOf(practice::DealLayout(practice::Layout::kNoPair, 1, {}).board);
}

Bytes BoardSnapshot(const Kinds& kinds) {
  practice::Game game(practice::GameSettings{});
  practice::StartPlay(game);
  for (int i = 0; i < kCellCount; ++i) game.board.kinds[i] = kinds[i];
  practice::Canvas canvas(practice::kWindowWidth, practice::kWindowHeight);
  practice::RenderScreen(game, canvas);
  // The canvas holds 0x00RRGGBB, a snapshot 0x00BBGGRR.
  std::vector<std::uint32_t> colours(canvas.pixels.size());
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const std::uint32_t p = canvas.pixels[i];
    colours[i] = (p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16;
  }
  return MakeSnapshotBmpFromColours(canvas.width, canvas.height, colours);
}

BoardGrid GridOf(const Kinds& kinds) {
  BoardGrid grid;
  for (int index = 1; index <= kCellCount; ++index) grid.At(index).kind = kinds[index - 1];
  return grid;
}

}  // namespace lanxi::bench
