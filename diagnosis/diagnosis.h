// A diagnosis: what a player sends when the program does not work on their machine. The
// picture of the game as the player read it, the same picture with the read drawn over it,
// a report of the system, the game window, the options in force, the last captions and the
// counts since start, and the timeline of the last events with the pictures of the last reads.
// Gathered here through the OS seam; written by the Win32 side.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnosis/read_overlay.h"
#include "diagnosis/timeline.h"
#include "image/bitmap.h"
#include "os/os.h"
#include "state/control_model.h"
#include "state/program_state.h"

namespace lanxi {

struct GameWindowFacts {
  WindowHandle window = 0;  // 0: no window with the game's title
  std::string title;
  std::uint32_t processId = 0;
  std::string processName;  // empty: not in the process list
  ScreenRect ownRect;       // inside the game's DPI context: its own pixels
  ScreenRect screenRect;    // outside it: the pixels of this per-monitor aware program
  WindowDpi dpi;
  bool visible = false;
  bool minimized = false;
};

struct DiagnosisCounts {
  std::int32_t runs = 0;
  std::int32_t pairs = 0;
  std::int32_t boardReads = 0;
  std::int32_t f4Reads = 0;
  std::int32_t blockedClicks = 0;
  std::int32_t reshuffles = 0;
};

struct DiagnosisFacts {
  std::string programVersion;
  std::string systemVersion;
  ClockFacts clock;  // the system's timer resolution and what the program asks of it
  LocalTime savedAt;
  std::int64_t savedAtMicros = 0;  // the captions' clock at the same moment
  GameWindowFacts game;
  std::optional<ScreenRect> controlWindow;  // nullopt: not open
  // The options and the pace in force, by name, in the report's order.
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<CaptionEntry> captions;
  DiagnosisCounts counts;
  PlayTally tally;            // the session's, as the status bar's first panel tells it
  bool freshPicture = false;  // no board was read before: the picture was taken for this
  std::int32_t pictureWidth = 0;
  std::int32_t pictureHeight = 0;
  PictureRead read;
  std::int32_t emptiedSinceRead = 0;  // places the run has cleared since the picture
  TimelineFacts timeline;
};

struct Diagnosis {
  DiagnosisFacts facts;
  Bitmap board;       // board.png
  Bitmap read;        // read.png
  Timeline timeline;  // timeline.tsv and read-1.png ...
};

// Gathers a diagnosis on the thread that reads the board (the event loop's). Nothing of the
// state changes: a fresh picture is read into copies. controlWindow: the control window's
// outer rectangle, when it is open.
Diagnosis GatherDiagnosis(Os& os, ProgramState& state, std::string_view programVersion,
                          std::optional<ScreenRect> controlWindow);

// The folder's name: 澜犀诊断-YYYYMMDD-HHMMSS.
std::string DiagnosisFolderName(const LocalTime& at);

}  // namespace lanxi
