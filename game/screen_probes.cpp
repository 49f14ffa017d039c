#include "game/screen_probes.h"

#include "game/reference_images.h"
#include "os/dpi_scope.h"

namespace lanxi {

bool RegionMatchesReference(const Bitmap& snapshot, int x, int y, int width, int height,
                            std::span<const std::uint8_t> reference) {
  // A region outside the snapshot would leave nothing compared, which is no match at all.
  if (snapshot.Empty() || x < 0 || y < 0 || width < 1 || height < 1 ||
      x + width > snapshot.Width() || y + height > snapshot.Height()) {
    return false;
  }
  Bitmap ref;
  if (!ref.LoadBmpBytes(reference) || width > ref.Width() || height > ref.Height()) return false;
  // Copying the region over the reference's top-left block leaves its bytes unchanged exactly
  // when every pixel there is already equal, colour for colour.
  for (int i = 0; i < width; ++i)
    for (int j = 0; j < height; ++j)
      if (snapshot.GetPixel(x + i, y + j) != ref.GetPixel(i, j)) return false;
  return true;
}

ScreenProbes::ScreenProbes(Os& os) : os_(os), reader_(os.NewAreaReader()) {}

bool ScreenProbes::Matches(WindowHandle window, const ProbeRegion& region,
                           std::span<const std::uint8_t> reference) {
  Bitmap area;
  DpiScope scope(os_, window);  // the regions are in the game's own pixels
  if (!area.LoadBmpBytes(reader_->Read(window, region.x, region.y, region.width, region.height)))
    return false;  // not wholly inside the window, or the window is gone
  return RegionMatchesReference(area, 0, 0, region.width, region.height, reference);
}

bool ScreenProbes::ReadyScreen(WindowHandle window) {
  return Matches(window, kReadyRegion1, kReadyReference1) &&
         Matches(window, kReadyRegion2, kReadyReference2);
}

bool ScreenProbes::InProgressScreen(WindowHandle window) {
  return Matches(window, kPlayingRegion1, kPlayingReference1) &&
         Matches(window, kPlayingRegion2, kPlayingReference2);
}

}  // namespace lanxi
