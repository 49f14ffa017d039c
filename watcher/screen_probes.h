// Recognising the game's ready and in-progress screens from a few pixels, and the click
// sequence that asks the game to reshuffle its board.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "image/bitmap.h"
#include "input/game_window.h"
#include "os/os.h"
#include "ui/control_model.h"

namespace lanxi {

// A probe region: top-left pixel (from the window's outer corner) and size.
struct ProbeRegion {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

inline constexpr ProbeRegion kReadyRegion1{647, 563, 3, 2};
inline constexpr ProbeRegion kReadyRegion2{327, 67, 3, 2};
inline constexpr ProbeRegion kPlayingRegion1{451, 577, 4, 4};
inline constexpr ProbeRegion kPlayingRegion2{627, 199, 5, 3};

// True when the region lies wholly inside the snapshot and every pixel of it equals the pixel
// at the same place of the reference's top-left block. A region that is not wholly inside,
// or an empty snapshot, does not match.
bool RegionMatchesReference(const Bitmap& snapshot, int x, int y, int width, int height,
                            std::span<const std::uint8_t> reference);

// The probes of one automatic-mode worker. They read only the pixels they compare, through an
// area reader kept for the worker's life, and give the answers a whole-window snapshot would.
class ScreenProbes {
 public:
  ScreenProbes(Os& os, GameWindowState& game, ControlModel& controls);

  // The ready screen: clicks the game's start point and gives true.
  bool ProbeReadyScreen();
  bool ProbeInProgressScreen();
  // Two clicks around the caption "3", then F4.
  void TriggerReshuffle();

 private:
  bool Matches(WindowHandle window, const ProbeRegion& region,
               std::span<const std::uint8_t> reference);

  Os& os_;
  GameWindowState& game_;
  ControlModel& controls_;
  std::unique_ptr<AreaReader> reader_;
};

}  // namespace lanxi
