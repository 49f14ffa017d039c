#include "os/marks_overlay_win.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "os/os_win.h"
#include "tests/os/win_test_window.h"

namespace lanxi {
namespace {

using wintest::BmpPixel;
using wintest::TestWindow;

// A game-like window with a frame bar and a path bar over it.
class MarksOverlayTest : public ::testing::Test {
 protected:
  void ShowMarks() {
    overlay.Show(area, {&frame, 1}, {&path, 1});
    TestWindow::Pump(200);
    ASSERT_NE(overlay.hwnd(), nullptr);
  }

  WinOs os;
  TestWindow game{200, 150, 300, 200};
  const ScreenRect frame{240, 180, 300, 184};
  const ScreenRect path{260, 184, 263, 240};
  const ScreenRect area{220, 170, 320, 260};
  WinMarksOverlay overlay;  // made after the game: destroyed first
};

TEST_F(MarksOverlayTest, ShowsOnlyTheMarksAboveTheGame) {
  ShowMarks();
  const HWND hwnd = overlay.hwnd();
  EXPECT_TRUE(::IsWindowVisible(hwnd));
  EXPECT_EQ(static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE)) & kMarksOverlayExStyle,
            kMarksOverlayExStyle);
  const Bytes screen = os.SnapshotWindow(0);
  EXPECT_EQ(BmpPixel(screen, 250, 181), kMarksFrameColour);
  EXPECT_EQ(BmpPixel(screen, 261, 230), kMarksPathColour);
  // Inside the overlay's rectangle but beside the marks: the game as it draws itself.
  EXPECT_EQ(BmpPixel(screen, 250, 200), wintest::kTopColour);
  EXPECT_EQ(BmpPixel(screen, 290, 239), wintest::kTopColour);
  // The reads of the game's covered places leave it out.
  const auto above = os.WindowRectsAbove(FromHwnd(game.hwnd()));
  ASSERT_TRUE(above.has_value());
  EXPECT_EQ(std::find(above->begin(), above->end(), ScreenRect{220, 170, 320, 260}), above->end());

  overlay.Hide();
  TestWindow::Pump(100);
  EXPECT_FALSE(::IsWindowVisible(hwnd));
  EXPECT_EQ(BmpPixel(os.SnapshotWindow(0), 250, 181), wintest::kTopColour);
}

TEST_F(MarksOverlayTest, AClickOnAMarkReachesTheGameAndTheMarksAreNeverActivated) {
  ::SetForegroundWindow(game.hwnd());
  ShowMarks();
  const std::uint32_t click[] = {mouse_flag::kLeftDown, mouse_flag::kLeftUp};
  for (const ScreenPoint at : {ScreenPoint{250, 181}, ScreenPoint{261, 230}}) {
    game.recorded().clicks.clear();
    EXPECT_EQ(os.RootWindowAt(at), FromHwnd(game.hwnd()));
    EXPECT_EQ(os.SendMouseButtons(click, at), 2u);
    // Up to 10 s: a busy machine delivers input late.
    for (int i = 0; i < 1000 && game.recorded().clicks.empty(); ++i) os.PumpingWait(100'000);
    ASSERT_EQ(game.recorded().clicks.size(), 1u) << at.x << "," << at.y;
    EXPECT_EQ(game.recorded().clicks[0].x, at.x - 200);
    EXPECT_EQ(game.recorded().clicks[0].y, at.y - 150);
    EXPECT_NE(::GetForegroundWindow(), overlay.hwnd());
    EXPECT_NE(::GetActiveWindow(), overlay.hwnd());
  }
  // Moved and shown again: still not activated.
  const ScreenRect moved{340, 280, 400, 284};
  overlay.Show({300, 260, 420, 300}, {&moved, 1}, {});
  TestWindow::Pump(100);
  EXPECT_NE(::GetForegroundWindow(), overlay.hwnd());
  RECT r{};
  ::GetWindowRect(overlay.hwnd(), &r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 260);
}

}  // namespace
}  // namespace lanxi
