#include "game/screen_probes.h"

#include <optional>

#include "game/game_view.h"
#include "game/printed_picture.h"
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
  if (!area.LoadBmpBytes(reader_->Read(window, region.x, region.y, region.width, region.height)))
    return false;  // not wholly inside the window, or the window is gone
  return RegionMatchesReference(area, 0, 0, region.width, region.height, reference);
}

const Bitmap* ScreenProbes::Print(WindowHandle window) {
  const std::int64_t now = os_.NowMicros();
  if (now < printAgainAtMicros_) return nullptr;
  if (PrintGamePicture(os_, window, printed_)) return &printed_;
  // A print that shows nothing would show nothing again at once; the screen serves meanwhile.
  printAgainAtMicros_ = now + kPrintRetryMs * 1000;
  return nullptr;
}

bool ScreenProbes::ScreenShows(WindowHandle window, bool printed, const ProbeRegion& first,
                               std::span<const std::uint8_t> firstReference,
                               const ProbeRegion& second,
                               std::span<const std::uint8_t> secondReference) {
  if (const Bitmap* picture = printed ? Print(window) : nullptr) {
    return RegionMatchesReference(*picture, first.x, first.y, first.width, first.height,
                                  firstReference) &&
           RegionMatchesReference(*picture, second.x, second.y, second.width, second.height,
                                  secondReference);
  }
  DpiScope scope(os_, window);  // the regions are in the game's own pixels: one scope for both
  return Matches(window, first, firstReference) && Matches(window, second, secondReference);
}

bool ScreenProbes::ShowsNothing(WindowHandle window) {
  // A window that is gone, hidden or minimised is no dark screen: it says so itself.
  if (window != 0 &&
      (!os_.IsWindow(window) || !os_.IsWindowVisible(window) || os_.IsMinimized(window))) {
    return false;
  }
  DpiScope scope(os_, window);
  return BoardShowsNothing(*reader_, window, std::nullopt);
}

Bytes ScreenProbes::Look(WindowHandle window, const ProbeRegion& region, bool printed) {
  if (const Bitmap* picture = printed ? Print(window) : nullptr) {
    Bitmap area;
    if (region.x < 0 || region.y < 0 || region.x + region.width > picture->Width() ||
        region.y + region.height > picture->Height() ||
        !area.Create(region.width, region.height, 24)) {
      return {};
    }
    for (int y = 0; y < region.height; ++y)
      for (int x = 0; x < region.width; ++x)
        area.SetPixel(x, y, picture->GetPixel(region.x + x, region.y + y));
    return area.ToBmpBytes();
  }
  DpiScope scope(os_, window);
  return reader_->Read(window, region.x, region.y, region.width, region.height);
}

std::optional<ProbeRegion> ClientRegionInWindow(Os& os, WindowHandle window,
                                                const ProbeRegion& clientRegion) {
  if (window == 0) return clientRegion;  // the screen: no frame
  DpiScope scope(os, window);
  ScreenPoint origin{0, 0};
  ScreenRect outer;
  if (!os.ClientToScreen(window, &origin) || !os.GetWindowRect(window, &outer)) {
    return std::nullopt;
  }
  return ProbeRegion{clientRegion.x + origin.x - outer.left, clientRegion.y + origin.y - outer.top,
                     clientRegion.width, clientRegion.height};
}

bool ScreenProbes::ReadyScreen(WindowHandle window, bool printed) {
  return ScreenShows(window, printed, kReadyRegion1, kReadyReference1, kReadyRegion2,
                     kReadyReference2);
}

bool ScreenProbes::InProgressScreen(WindowHandle window, bool printed) {
  return ScreenShows(window, printed, kPlayingRegion1, kPlayingReference1, kPlayingRegion2,
                     kPlayingReference2);
}

}  // namespace lanxi
