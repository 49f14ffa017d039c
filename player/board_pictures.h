// Where a clearing run gets its pictures of the game: the whole board at each read (through the
// board reader), and a pair's two cells between reads. In background mode (taken up at each
// read) they come from pictures the system prints of the game's window, or from the screen when
// those show nothing; otherwise from the screen, the places another window covers left unknown.
#pragma once

#include <memory>
#include <string_view>

#include "board/cell_reads.h"
#include "input/board_reader.h"
#include "input/click_guard.h"
#include "os/os.h"
#include "player/confirmation.h"
#include "record/tick_figures.h"
#include "state/program_state.h"

namespace lanxi {

// Background mode: the printed picture showed nothing, so the board is read from the screen.
inline constexpr std::string_view kStatusScreenRead = "后台截图无画面，改为读取屏幕";

class BoardPictures {
 public:
  BoardPictures(ProgramState& state, Os& os) : state_(state), os_(os) {}

  // Takes up background mode's setting, then reads the board into the grid (`why` names the
  // read); the rectangle is not followed here. True when background mode was newly taken up.
  bool Read(const char* why);
  // The look of a pair's two cells, from the same kind of picture as the last read. Timed once
  // into the figures given to TimeLooksInto, if any.
  PairLook Look(const TilePair& pair);
  void TimeLooksInto(TickFigures* figures) { lookTimes_ = figures; }
  // Whether the last read found no picture of the game: its board one flat colour other than
  // the empty place's, or nothing read at all (a locked screen, a secure prompt). The grid then
  // holds no tile.
  bool ReadShowedNothing() const { return readShowedNothing_; }
  // The same from a fresh look at the board region alone: cheap enough to watch with.
  bool ShowsNothing();
  // Whether the clicks are posted (background mode, as the last read took it up).
  bool Posts() const { return background_; }
  ClickRoute Route() const { return background_ ? ClickRoute::kPosted : ClickRoute::kSystemInput; }
  // Whether a read of the board now would come from a printed picture: background mode is on
  // and the game's window prints as more than one flat colour. Takes one print.
  bool CanReadPrinted();
  // The user switched background mode on: a read from the screen instead of a print is said
  // again.
  void BackgroundModeSwitchedOn() { screenReadSaid_ = false; }

 private:
  PairLook LookAt(const TilePair& pair);

  ProgramState& state_;
  Os& os_;
  BoardReader boardReader_;
  std::unique_ptr<AreaReader> reader_;  // made on first use, on the event-loop thread
  bool background_ = false;
  bool readPrinted_ = false;     // the last read came from a printed picture
  bool screenReadSaid_ = false;  // the status bar said that the screen is read instead
  bool readShowedNothing_ = false;
  TickFigures* lookTimes_ = nullptr;
};

}  // namespace lanxi
