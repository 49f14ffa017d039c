// Recognising the game's ready and in-progress screens from a few pixels of its window.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "game/game_profile.h"
#include "image/bitmap.h"
#include "os/os.h"

namespace lanxi {

// True when the region lies wholly inside the snapshot and every pixel of it equals the pixel
// at the same place of the reference's top-left block. A region that is not wholly inside,
// or an empty snapshot, does not match.
bool RegionMatchesReference(const Bitmap& snapshot, int x, int y, int width, int height,
                            std::span<const std::uint8_t> reference);

// The probes of one automatic-mode worker. They read only the pixels they compare, through an
// area reader kept for the worker's life, and give the answers a whole-window snapshot would.
// Window 0 probes the screen from its top-left corner.
class ScreenProbes {
 public:
  explicit ScreenProbes(Os& os);

  bool ReadyScreen(WindowHandle window);
  bool InProgressScreen(WindowHandle window);

 private:
  bool Matches(WindowHandle window, const ProbeRegion& region,
               std::span<const std::uint8_t> reference);

  Os& os_;
  std::unique_ptr<AreaReader> reader_;
};

}  // namespace lanxi
