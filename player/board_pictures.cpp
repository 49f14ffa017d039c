#include "player/board_pictures.h"

#include <optional>
#include <string>
#include <utility>

#include "board/board_capture.h"
#include "game/game_detection.h"
#include "game/game_profile.h"
#include "game/game_view.h"
#include "image/snapshot_bmp.h"
#include "os/dpi_scope.h"

namespace lanxi {

bool BoardPictures::CanReadPrinted() {
  if (!state_.game.BackgroundMode()) return false;
  Bitmap picture;
  return PrintBoardPicture(os_, os_.FindTopLevelWindow(kGameWindowTitle), picture);
}

void BoardPictures::ReadFromScreen() {
  GameWindowState& game = state_.game;
  if (background_ && !std::exchange(screenReadSaid_, true)) {
    state_.controls.SetText(Control::状态条1, std::string(kStatusScreenRead));
  }
  CaptureBoard(os_, game, state_.captureBitmap, state_.grid);
  DpiScope scope(os_, game.Window());  // the rectangle and the points in the game's pixels
  ScreenRect read{0, 0, state_.captureBitmap.Width(), state_.captureBitmap.Height()};
  if (game.Window() != 0) {
    os_.GetWindowRect(game.Window(), &read);
  } else {
    // Read from the whole screen, the board is the game's only where the game's process
    // shows; the process is looked up afresh, as the game may have started again since.
    game.SetProcessId(FindProcessIdByName(os_, kGameProcessName));
  }
  AnalyseBoard(state_.captureBitmap, state_.grid, CoveredCells(os_, game, read));
}

namespace {

// The colour of the game's empty place, where the grid holds one of a single colour.
std::optional<std::uint32_t> EmptyColour(const BoardGrid& grid) {
  return grid.emptyReference.empty() ? std::nullopt : SnapshotFlatColour(grid.emptyReference);
}

}  // namespace

bool BoardPictures::ShowsNothing() {
  const WindowHandle window = state_.game.Window();
  if (readPrinted_) {
    Bitmap picture;
    return !PrintBoardPicture(os_, window, picture) || BoardShowsNothing(picture, emptyColour_);
  }
  if (!reader_) reader_ = os_.NewAreaReader();
  DpiScope scope(os_, window);
  return BoardShowsNothing(*reader_, window, emptyColour_);
}

bool BoardPictures::Read() {
  const bool on = state_.game.BackgroundMode();
  const bool newlyOn = on && !background_;
  background_ = on;
  readPrinted_ =
      background_ && CapturePrintedBoard(os_, state_.game, state_.captureBitmap, state_.grid);
  if (readPrinted_) {
    AnalyseBoard(state_.captureBitmap, state_.grid);  // no window lies over a printed picture
  } else {
    ReadFromScreen();
  }
  readShowedNothing_ = BoardShowsNothing(state_.captureBitmap, emptyColour_);
  if (readShowedNothing_) {
    // Never tiles from a picture that is not the game's.
    for (BoardCell& cell : state_.grid.cells) cell.kind = 0;
  } else {
    emptyColour_ = EmptyColour(state_.grid);
  }
  return newlyOn;
}

PairLook BoardPictures::Look(const TilePair& pair) {
  const WindowHandle window = state_.game.Window();
  if (readPrinted_) {
    Bitmap picture;  // one print for both cells; one that shows nothing reads as unreadable
    PrintBoardPicture(os_, window, picture);
    return {LookAtCell(picture, state_.grid, pair.first),
            LookAtCell(picture, state_.grid, pair.second)};
  }
  if (!reader_) reader_ = os_.NewAreaReader();
  DpiScope scope(os_, window);
  return {LookAtCell(*reader_, window, state_.grid, pair.first),
          LookAtCell(*reader_, window, state_.grid, pair.second)};
}

}  // namespace lanxi
