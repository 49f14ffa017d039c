#include "input/board_reader.h"

#include <array>

#include "board/board_capture.h"
#include "game/game_detection.h"
#include "game/game_profile.h"
#include "game/game_view.h"
#include "image/snapshot_bmp.h"
#include "input/click_guard.h"
#include "os/dpi_scope.h"
#include "record/kept_reads.h"

namespace lanxi {

namespace {

// The read's word in the flight recorder.
const char* Word(BoardReadFor purpose, const char* why) {
  if (purpose == BoardReadFor::kReshuffle) return "reshuffle check";
  if (purpose == BoardReadFor::kHint) return "hint";
  return why ? why : "run";
}

// The read's tiles, kinds and fingerprint; `keepPicture`: its board area is kept for the
// diagnosis.
void RecordBoardRead(FlightRecorder& recorder, std::int64_t nowUs, const char* why,
                     const Bitmap& picture, const BoardGrid& grid, bool keepPicture) {
  std::array<std::int32_t, kCellCount> kinds{};
  std::array<bool, kCellCount + 1> seen{};  // kinds are numbered from 1 in the order found
  std::int32_t tiles = 0, distinct = 0;
  for (int i = 0; i < kCellCount; ++i) {
    const std::int32_t kind = grid.cells[static_cast<std::size_t>(i)].kind;
    kinds[static_cast<std::size_t>(i)] = kind;
    if (kind <= 0) continue;
    ++tiles;
    if (kind <= kCellCount && !seen[static_cast<std::size_t>(kind)]) {
      seen[static_cast<std::size_t>(kind)] = true;
      ++distinct;
    }
  }
  const std::uint64_t fingerprint = PictureFingerprint(picture);
  const auto [high, low] = FingerprintNumbers(fingerprint);
  recorder.Add({nowUs, FlightKind::kRead, {why, nullptr}, {tiles, distinct, high, low}});
  if (!keepPicture) return;
  const PixelRect board{kBoardRegion.x, kBoardRegion.y, kBoardRegion.width, kBoardRegion.height};
  recorder.reads.Keep(nowUs, why, fingerprint, picture, board, kinds);
}

// The read from the screen: the places another window covers are left unknown.
void ReadFromScreen(Os& os, GameWindowState& game, Bitmap& picture, BoardGrid& grid) {
  CaptureBoard(os, game, picture, grid);
  DpiScope scope(os, game.Window());  // the rectangle and the points in the game's pixels
  ScreenRect read{0, 0, picture.Width(), picture.Height()};
  if (game.Window() != 0) {
    os.GetWindowRect(game.Window(), &read);
  } else {
    // Read from the whole screen, the board is the game's only where the game's process
    // shows; the process is looked up afresh, as the game may have started again since.
    game.SetProcessId(FindProcessIdByName(os, kGameProcessName));
  }
  AnalyseBoard(picture, grid, CoveredCells(os, game, read));
}

}  // namespace

BoardRead BoardReader::Read(Os& os, GameWindowState& game, BoardReadFor purpose, Bitmap& picture,
                            BoardGrid& grid, const char* why) {
  BoardRead read;
  const bool heldReference = !grid.emptyReference.empty();
  // The hint never prints: the player plays on the screen, and its looks and marks are there.
  const bool print = purpose != BoardReadFor::kHint && game.BackgroundMode();
  read.printed = print && CapturePrintedBoard(os, game, picture, grid);
  if (read.printed) {
    AnalyseBoard(picture, grid);  // no window lies over a printed picture
  } else {
    read.screenForPrint = print;
    ReadFromScreen(os, game, picture, grid);
  }
  read.showedNothing = BoardShowsNothing(picture, emptyColour_);
  if (read.showedNothing) {
    // Never tiles from a picture that is not the game's, nor its flat colour for the empty
    // place's: every empty place of the game would read as a tile of one kind from then on.
    for (BoardCell& cell : grid.cells) cell.kind = 0;
    if (!heldReference) grid.emptyReference.clear();
  } else {
    emptyColour_ =
        grid.emptyReference.empty() ? std::nullopt : SnapshotFlatColour(grid.emptyReference);
  }
  if (purpose == BoardReadFor::kDiagnosis) return read;  // gathered into copies
  ++game.counts.boardReads;
  // Pictures of the game's own window only (a read of the whole screen may show anything),
  // and from the event loop's reads: the diagnosis reads them there.
  const bool keep = purpose != BoardReadFor::kReshuffle && game.Window() != 0;
  RecordBoardRead(game.recorder, os.NowMicros(), Word(purpose, why), picture, grid, keep);
  return read;
}

}  // namespace lanxi
