#include "game/printed_picture.h"

#include "game/game_profile.h"
#include "os/dpi_scope.h"

namespace lanxi {

namespace {

constexpr int kBoardColumns = 19;
constexpr int kBoardRows = 11;

// Whether every pixel of the width x height block at (x, y) has the colour; the block lies
// inside the picture.
bool BlockIs(const Bitmap& picture, int x, int y, int width, int height, std::uint32_t colour) {
  for (int dy = 0; dy < height; ++dy)
    for (int dx = 0; dx < width; ++dx)
      if (picture.GetPixel(x + dx, y + dy) != colour) return false;
  return true;
}

}  // namespace

bool ShowsOneColour(const Bitmap& picture) {
  if (picture.Empty()) return true;
  return BlockIs(picture, 0, 0, picture.Width(), picture.Height(), picture.GetPixel(0, 0));
}

bool BoardPlacesShowOneColour(const Bitmap& picture) {
  const int right = (kBoardColumns - 1) * kSampleColumnPitch + kSampleLeft + kSampleWidth;
  const int bottom = (kBoardRows - 1) * kSampleRowPitch + kSampleTop + kSampleHeight;
  if (picture.Width() < right || picture.Height() < bottom) return true;
  const std::uint32_t colour = picture.GetPixel(kSampleLeft, kSampleTop);
  for (int row = 0; row < kBoardRows; ++row)
    for (int column = 0; column < kBoardColumns; ++column)
      if (!BlockIs(picture, column * kSampleColumnPitch + kSampleLeft,
                   row * kSampleRowPitch + kSampleTop, kSampleWidth, kSampleHeight, colour))
        return false;
  return true;
}

bool PrintGamePicture(Os& os, WindowHandle window, Bitmap& picture) {
  DpiScope scope(os, window);  // the game's own pixels, as its snapshot's
  if (window == 0 || !picture.LoadBmpBytes(os.PrintWindowPicture(window))) {
    picture = Bitmap();
    return false;
  }
  if (ShowsOneColour(picture)) {
    picture = Bitmap();
    return false;
  }
  return true;
}

}  // namespace lanxi
