#include "game/screen_probes.h"

#include <gtest/gtest.h>

#include "game/game_detection.h"
#include "image/snapshot_bmp.h"
#include "tests/fake/watcher_fixture.h"

namespace lanxi {
namespace {

using fake::Picture;
using fake::WatcherFixture;

TEST(ReferenceImages, AreTheGamesPixelsAsBmpFiles) {
  struct Case {
    std::span<const std::uint8_t> bytes;
    int width, height;
    std::uint32_t imageSize;
    int x, y;
    std::uint32_t colour;  // 0x00BBGGRR of one pixel of the table
  } cases[] = {
      {kReadyReference1, 4, 3, 36, 1, 1, 0x008088C8},    // C88880
      {kReadyReference2, 4, 3, 36, 3, 2, 0x00C8A858},    // 58A8C8
      {kPlayingReference1, 5, 5, 80, 2, 4, 0x00007C98},  // 987C00
      {kPlayingReference2, 6, 4, 80, 5, 3, 0x00909058},  // 589090
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.bytes.size(), 54 + c.imageSize);
    EXPECT_EQ(c.bytes[0], 'B');
    EXPECT_EQ(c.bytes[1], 'M');
    Bitmap b;
    ASSERT_TRUE(b.LoadBmpBytes(c.bytes));
    EXPECT_EQ(b.Width(), c.width);
    EXPECT_EQ(b.Height(), c.height);
    EXPECT_EQ(b.BitDepth(), 24);
    EXPECT_EQ(b.GetPixel(c.x, c.y), c.colour);
    EXPECT_EQ(b.ToBmpBytes(), Bytes(c.bytes.begin(), c.bytes.end()));  // header kept as is
    EXPECT_EQ(c.bytes[38], 0xC4);                                      // 3780 pixels per metre
    EXPECT_EQ(c.bytes[39], 0x0E);
  }
}

TEST(RegionMatchesReference, ComparesEveryPixelOfTheRegionExactly) {
  Picture p(800, 600, 0x00FFFFFF);
  fake::PaintReadyScreen(p);
  EXPECT_TRUE(RegionMatchesReference(p.ToBitmap(), 647, 563, 3, 2, kReadyReference1));
  EXPECT_TRUE(RegionMatchesReference(p.ToBitmap(), 327, 67, 3, 2, kReadyReference2));

  Picture outside = p;  // pixels just outside the region play no part
  outside.At(650, 563) = 0x00123456;
  outside.At(647, 565) = 0x00123456;
  EXPECT_TRUE(RegionMatchesReference(outside.ToBitmap(), 647, 563, 3, 2, kReadyReference1));

  Picture oneChannel = p;
  oneChannel.At(648, 564) ^= 0x00010000;  // blue off by one
  EXPECT_FALSE(RegionMatchesReference(oneChannel.ToBitmap(), 647, 563, 3, 2, kReadyReference1));
}

TEST(RegionMatchesReference, ARegionNotWhollyInsideOrAnEmptySnapshotDoesNotMatch) {
  Picture small(649, 600, 0x00FFFFFF);
  EXPECT_FALSE(RegionMatchesReference(small.ToBitmap(), 647, 563, 3, 2, kReadyReference1));
  EXPECT_FALSE(RegionMatchesReference(Bitmap(), 327, 67, 3, 2, kReadyReference2));
  EXPECT_FALSE(RegionMatchesReference(small.ToBitmap(), -1, 0, 3, 2, kReadyReference1));
}

TEST(ScreenProbes, ReadyAndInProgressScreensFromTheirRegionsAlone) {
  WatcherFixture f;
  fake::PaintReadyScreen(f.Screen());
  ScreenProbes probes(f.os);
  EXPECT_TRUE(probes.ReadyScreen(f.gameWindow));
  EXPECT_FALSE(probes.InProgressScreen(f.gameWindow));
  fake::PaintPlayingScreen(f.Screen());
  EXPECT_FALSE(probes.ReadyScreen(f.gameWindow));
  EXPECT_TRUE(probes.InProgressScreen(f.gameWindow));
  EXPECT_TRUE(f.Clicks().empty());
  EXPECT_EQ(f.os.snapshotCount, 0);  // no whole-window snapshot was taken
  // Each probe takes the game's DPI context once for both its regions: each scope is calls to
  // the system, paid on every probe of the watch.
  EXPECT_EQ(f.os.dpiScopes, 4);
}

TEST(ScreenProbes, AMismatchInTheFirstRegionEndsTheProbe) {
  WatcherFixture f;
  fake::PaintReadyScreen(f.Screen());
  f.Screen().At(647, 563) ^= 0x00000001;
  ScreenProbes probes(f.os);

  EXPECT_FALSE(probes.ReadyScreen(f.gameWindow));
  EXPECT_EQ(f.os.areaReadCount, 1);  // the second region was never read
  EXPECT_EQ(f.os.snapshotCount, 0);
}

TEST(ScreenProbes, AGoneOrTooSmallWindowIsNeitherScreen) {
  WatcherFixture f;
  fake::PaintReadyScreen(f.Screen());
  ScreenProbes probes(f.os);
  f.os.Window(f.gameWindow).picture = Picture(320, 60, 0x00FFFFFF);
  EXPECT_FALSE(probes.ReadyScreen(f.gameWindow));
  const WindowHandle gone = f.gameWindow;
  f.os.RemoveWindow(gone);
  EXPECT_FALSE(probes.ReadyScreen(gone));
  EXPECT_FALSE(probes.InProgressScreen(gone));
}

TEST(ScreenProbes, WithoutAGameWindowTheScreenIsProbed) {
  WatcherFixture f;
  fake::PaintPlayingScreen(f.os.screen);  // both screens' pixels on the desktop
  fake::PaintReference(f.os.screen, kReadyRegion1, kReadyReference1);
  fake::PaintReference(f.os.screen, kReadyRegion2, kReadyReference2);
  ScreenProbes probes(f.os);
  EXPECT_TRUE(probes.InProgressScreen(0));
  EXPECT_TRUE(probes.ReadyScreen(0));
}

// In background mode the probes read the print of the window, whatever the screen shows over
// it; a print that shows nothing sends them to the screen, and printing rests a while.
TEST(ScreenProbes, PrintedProbesReadTheGamesPrintOrTheScreenWhenItShowsNothing) {
  WatcherFixture f;
  fake::PaintReadyScreen(f.Screen());  // what the screen shows
  Picture playing(800, 600);
  fake::PaintPlayingScreen(playing);
  f.os.Window(f.gameWindow).printed = playing;
  ScreenProbes probes(f.os);
  EXPECT_TRUE(probes.InProgressScreen(f.gameWindow, true));
  EXPECT_FALSE(probes.ReadyScreen(f.gameWindow, true));
  EXPECT_EQ(f.os.areaReadCount, 0);
  EXPECT_EQ(f.os.printCount, 2);  // one print for both regions of a screen
  EXPECT_TRUE(probes.ReadyScreen(f.gameWindow, false));

  f.os.Window(f.gameWindow).printed = Picture(800, 600, 0);
  EXPECT_TRUE(probes.ReadyScreen(f.gameWindow, true));  // from the screen
  const int prints = f.os.printCount;
  f.clock.AdvanceMs(kPrintRetryMs - 1);
  EXPECT_TRUE(probes.ReadyScreen(f.gameWindow, true));
  EXPECT_EQ(f.os.printCount, prints);
  f.os.Window(f.gameWindow).printed = playing;
  f.clock.AdvanceMs(1);
  EXPECT_FALSE(probes.ReadyScreen(f.gameWindow, true));  // printed again
  EXPECT_EQ(f.os.printCount, prints + 1);
}

TEST(GameDetection, FindsTheFirstProcessWhoseNameMatchesIgnoringAsciiCase) {
  fake::FakeClock clock;
  fake::FakeOs os(clock);
  os.processes = std::vector<ProcessEntry>{
      {10, "explorer.exe"}, {11, "KYODAIRPG.EXE"}, {12, "kyodaiRPG.exe"}, {13, "游戏A.exe"}};
  EXPECT_EQ(FindProcessIdByName(os, "kyodaiRPG.exe"), 11u);
  EXPECT_EQ(FindProcessIdByName(os, "kyodaiRPG.exe", true), 12u);
  EXPECT_EQ(FindProcessIdByName(os, "游戏a.EXE"), 13u);
  EXPECT_EQ(FindProcessIdByName(os, "ｋyodaiRPG.exe"), 0u);  // full-width letters are not folded
  EXPECT_EQ(FindProcessIdByName(os, "kyodaiRPG"), 0u);
  os.processes = std::nullopt;  // the process list cannot be taken
  EXPECT_EQ(FindProcessIdByName(os, "explorer.exe"), 0u);
}

TEST(GameDetection, LooksUpProcessAndWindowIndependently) {
  WatcherFixture f;
  EXPECT_EQ(DetectGame(f.os, f.game), 1234u);
  EXPECT_EQ(f.game.ProcessId(), 1234u);
  EXPECT_EQ(f.game.Window(), f.gameWindow);

  f.os.processes->clear();
  EXPECT_EQ(DetectGame(f.os, f.game), 0u);
  EXPECT_EQ(f.game.Window(), f.gameWindow);  // the window is still looked up
  f.os.RemoveWindow(f.gameWindow);
  f.os.processes->push_back({77, "kyodairpg.exe"});
  EXPECT_EQ(DetectGame(f.os, f.game), 77u);
  EXPECT_EQ(f.game.Window(), 0u);
}

}  // namespace
}  // namespace lanxi
