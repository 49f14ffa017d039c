#include "game/printed_picture.h"

#include <gtest/gtest.h>

#include "tests/fake/fake_os.h"

namespace lanxi {
namespace {

using fake::Picture;

// What tells a printed picture of the game from one that shows nothing.
TEST(PrintedPicture, APictureOfOneColourOrOfFlatBoardPlacesShowsNothing) {
  struct Case {
    const char* name;
    Picture picture;
    bool oneColour;
    bool flatPlaces;
  };
  Picture frameOnly(800, 600, 0x00406080);  // a frame drawn, the board left black
  frameOnly.Fill(10, 180, 600, 400, 0);
  Picture oneTile = frameOnly;
  oneTile.At(18 * 31 + 14 + 25, 10 * 35 + 185 + 29) = 0x00FFFFFF;  // the last place's corner
  Picture small(300, 300, 0x00406080);
  small.At(1, 1) = 0;
  const Case cases[] = {
      {"all black", Picture(800, 600, 0), true, true},
      {"a frame around a black board", frameOnly, false, true},
      {"one pixel of a tile in the last place", oneTile, false, false},
      {"too small for the board", small, false, true},
  };
  for (const Case& c : cases) {
    const Bitmap b = c.picture.ToBitmap();
    EXPECT_EQ(ShowsOneColour(b), c.oneColour) << c.name;
    EXPECT_EQ(BoardPlacesShowOneColour(b), c.flatPlaces) << c.name;
  }
  EXPECT_TRUE(ShowsOneColour(Bitmap()));
}

TEST(PrintedPicture, APrintOfOneColourIsNoPictureOfTheGame) {
  fake::FakeClock clock;
  fake::FakeOs os(clock);
  Picture game(800, 600, 0x00406080);
  game.At(5, 5) = 0;
  const WindowHandle window = os.AddWindow({"game", {0, 0, 800, 600}, {}, game});
  Bitmap printed;
  EXPECT_TRUE(PrintGamePicture(os, window, printed));
  EXPECT_EQ(printed.GetPixel(5, 5), 0u);
  os.Window(window).printed = Picture(800, 600, 0);
  EXPECT_FALSE(PrintGamePicture(os, window, printed));
  EXPECT_TRUE(printed.Empty());
  EXPECT_FALSE(PrintGamePicture(os, 0, printed));  // no window: nothing to print
}

}  // namespace
}  // namespace lanxi
