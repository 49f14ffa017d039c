// lanxi.exe on a display scaled to 150 % (the prefix's LogPixels at 144): its own window grows
// and it still clears the practice game's board. Runs in its own CTest entry on a larger
// screen; under the ordinary 96-DPI display it has nothing to show and is skipped.
#include <gtest/gtest.h>
// <windows.h> comes before its companions.
// clang-format off
#include <windows.h>
// clang-format on

#include <string>

#include "tests/e2e/support/desktop.h"
#include "tests/e2e/support/lanxi_program.h"
#include "tests/e2e/support/player_order.h"
#include "tests/e2e/support/practice_game.h"

namespace lanxi::e2e {
namespace {

constexpr int kTimeoutMs = 120000;  // generous: Wine on a shared machine

// The display's DPI as the user set it (what the scaled run sets in its prefix); this test
// program itself is DPI-unaware, so the system would tell it 96 whatever the setting.
int SystemDpi() {
  DWORD dpi = 96;
  DWORD size = sizeof(dpi);
  if (::RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", RRF_RT_REG_DWORD,
                     nullptr, &dpi, &size) != ERROR_SUCCESS) {
    return 96;
  }
  return static_cast<int>(dpi);
}

TEST(DisplayScalingE2e, AtOneHundredFiftyPercentThePlayerGrowsAndClearsTheBoard) {
  if (SystemDpi() == 96) GTEST_SKIP() << "the display is not scaled";
  std::string error;
  auto game = PracticeGame::Launch(
      {"--layout=clearable", "--seed=11", "--start=play", "--pos=460,330"}, &error);
  ASSERT_TRUE(game) << error;
  ASSERT_TRUE(game->WaitForEvent("deal", kTimeoutMs));
  LanxiProgram lanxi;
  ASSERT_TRUE(lanxi.Start()) << "lanxi.exe did not come up";

  RECT own{};
  ASSERT_TRUE(::GetWindowRect(lanxi.window, &own));
  EXPECT_GT(own.right - own.left, 435 * 5 / 4) << "the player's window kept its 96-DPI size";

  // 秒杀: the controls' places are scaled, so the pace box is known by its text.
  ClickControl(lanxi.Control("秒杀"));
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (const ChildControl& c : ChildControls(lanxi.window))
          if (c.className == L"Edit" && c.text == "1") return true;
        return false;
      },
      kTimeoutMs));
  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(lanxi.CaptionBecomes("已经开始自动点击", kTimeoutMs));
  ASSERT_TRUE(game->WaitForEvent("won", kTimeoutMs)) << PairsIn(game->Log()).size() << " pairs";
  const auto log = game->Log();
  EXPECT_EQ(PairsIn(log).size(), 104u);
  EXPECT_EQ(CountEvents(log, "refused"), 0);
  EXPECT_EQ(CountEvents(log, "no_tile"), 0);
  lanxi.program->Kill();
}

}  // namespace
}  // namespace lanxi::e2e
