// Recognising the game's ready and in-progress screens from a few pixels of its window.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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

// A region of the client area (as click points are given), moved to count from the window's
// outer corner as the probes' regions do, in the game's own pixels; nullopt without the window.
std::optional<ProbeRegion> ClientRegionInWindow(Os& os, WindowHandle window,
                                                const ProbeRegion& clientRegion);

// How long probes that found the printed picture empty read the screen before they print again.
inline constexpr std::int64_t kPrintRetryMs = 5000;

// The probes of one automatic-mode worker. They read only the pixels they compare, through an
// area reader kept for the worker's life, and give the answers a whole-window snapshot would.
// Window 0 probes the screen from its top-left corner. With printed (background mode) both
// regions of a screen come from one picture the system prints of the window, covered or not;
// a print that shows nothing sends the probes to the screen for kPrintRetryMs.
class ScreenProbes {
 public:
  explicit ScreenProbes(Os& os);

  bool ReadyScreen(WindowHandle window, bool printed = false);
  bool InProgressScreen(WindowHandle window, bool printed = false);
  // The window shows no picture of the game at all (its board one flat black, or unreadable):
  // a locked screen, the system's secure prompt. From the screen, as those hide it there.
  bool ShowsNothing(WindowHandle window);

  // What the region (from the window's outer corner) shows now, as BMP bytes; two looks at the
  // same region compare equal exactly when it shows the same pixels. Empty when it cannot be
  // read. With printed, from a fresh print when one shows something.
  Bytes Look(WindowHandle window, const ProbeRegion& region, bool printed = false);

  // The calls to the system the probes' area reads have made so far (AreaReader::SystemCalls).
  std::uint64_t SystemCalls() const { return reader_ ? reader_->SystemCalls() : 0; }

 private:
  // One region read from the screen, inside the caller's DPI scope of the window.
  bool Matches(WindowHandle window, const ProbeRegion& region,
               std::span<const std::uint8_t> reference);
  // Both regions, from a printed picture when asked and one can be had, else from the screen.
  bool ScreenShows(WindowHandle window, bool printed, const ProbeRegion& first,
                   std::span<const std::uint8_t> firstReference, const ProbeRegion& second,
                   std::span<const std::uint8_t> secondReference);
  // A fresh print of the window; nullptr when it shows nothing (or printing rests).
  const Bitmap* Print(WindowHandle window);

  Os& os_;
  std::unique_ptr<AreaReader> reader_;
  Bitmap printed_;
  std::int64_t printAgainAtMicros_ = 0;
};

}  // namespace lanxi
