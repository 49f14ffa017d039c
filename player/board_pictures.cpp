/*
 * Chooses between printed window pictures and screen reads for a clearing run. Read settles the
 * choice and fills the shared grid; Look and ShowsNothing keep to it until the next Read, so cells
 * are judged against a grid read the same way. The screen reader is made once, on first need.
 */
#include "player/board_pictures.h"

#include <string>
#include <utility>

#include "board/board_capture.h"
#include "game/game_profile.h"
#include "game/game_view.h"
#include "os/dpi_scope.h"

namespace lanxi {

bool BoardPictures::CanReadPrinted() {
  if (!state_.game.BackgroundMode()) return false;
  Bitmap picture;
  return PrintBoardPicture(os_, os_.FindTopLevelWindow(kGameWindowTitle), picture);
}

bool BoardPictures::ShowsNothing() {
  const WindowHandle window = state_.game.Window();
  if (readPrinted_) {
    Bitmap picture;
    // A print that fails counts as showing nothing.
    return !PrintBoardPicture(os_, window, picture) ||
           BoardShowsNothing(picture, boardReader_.EmptyColour());
  }
  if (!reader_) reader_ = os_.NewAreaReader();
  DpiScope scope(os_, window);
  return BoardShowsNothing(*reader_, window, boardReader_.EmptyColour());
}

bool BoardPictures::Read(const char* why) {
  const bool on = state_.game.BackgroundMode();
  // Must precede the assignment below: off to on gives true, on to on false.
  const bool newlyOn = on && !background_;
  background_ = on;
  const BoardRead read = boardReader_.Read(os_, state_.game, BoardReadFor::kRun,
                                           state_.captureBitmap, state_.grid, why);
  readPrinted_ = read.printed;
  readShowedNothing_ = read.showedNothing;
  // The exchange runs only when a print gave way to the screen, so the text is set once until
  // BackgroundModeSwitchedOn.
  if (read.screenForPrint && !std::exchange(screenReadSaid_, true)) {
    state_.controls.SetText(Control::状态条1, std::string(kStatusScreenRead));
  }
  return newlyOn;
}

PairLook BoardPictures::Look(const TilePair& pair) {
  const std::int64_t start = lookTimes_ ? os_.NowMicros() : 0;
  const PairLook look = LookAt(pair);
  if (lookTimes_) lookTimes_->CellsRead(2, start, os_.NowMicros());
  return look;
}

PairLook BoardPictures::LookAt(const TilePair& pair) {
  const WindowHandle window = state_.game.Window();
  // Follows the last read, not the setting: clicks may be posted while looks use the screen.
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
