/*
 * Follows a start's switches from the command line to a running window: arguments become
 * StartSwitches, a role is chosen, and a hand-over travels as text that is parsed and given to
 * ControlWindow. The first four tests call the plain functions alone. The last three drive a
 * ControlWindow built over fakes and read the outcome from its getters and control texts.
 */
#include "control/start_switches.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "control/control_window.h"
#include "state/shared_state.h"
#include "tests/fake/fake_clock.h"
#include "tests/fake/fake_os.h"

namespace lanxi {
namespace {

TEST(StartSwitches, AreReadInAnyOrderAmongOtherArguments) {
  // A path and a repeated switch among the arguments must not disturb the reading.
  const std::vector<std::string> args = {"--hint", "C:\\game", "--PLAN", "--plan", "--background"};
  const StartSwitches s = ReadStartSwitches(args);
  EXPECT_TRUE(s.plan && s.background && s.hint);
  EXPECT_FALSE(s.diagnose);
  EXPECT_EQ(ReadStartSwitches({}), StartSwitches{});
}

TEST(StartSwitches, ASecondStartHandsOverUnlessItOnlyDiagnoses) {
  // Diagnosing wins whatever the second argument says, even with another option set; without it,
  // that argument alone decides between handing over and playing.
  StartSwitches diagnose;
  diagnose.diagnose = true;
  diagnose.plan = true;
  EXPECT_EQ(ChooseStartRole(diagnose, true), StartRole::kDiagnose);
  EXPECT_EQ(ChooseStartRole(diagnose, false), StartRole::kDiagnose);
  EXPECT_EQ(ChooseStartRole({}, true), StartRole::kHandOver);
  EXPECT_EQ(ChooseStartRole({}, false), StartRole::kPlayer);
}

TEST(StartSwitches, TheHandOverCarriesTheOptionsAndNothingElse) {
  // The bits set plan, background, hint and diagnose in that order, covering all 16 combinations.
  // For example, 9 sets plan and diagnose and must read back as plan alone; 0 and 8 carry no
  // option and must still be accepted.
  for (int bits = 0; bits < 16; ++bits) {
    const StartSwitches given{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
    StartSwitches read;
    read.diagnose = true;  // overwritten by a good read
    ASSERT_TRUE(ReadHandOver(HandOverText(given), &read)) << bits;
    EXPECT_EQ(read, (StartSwitches{given.plan, given.background, given.hint, false})) << bits;
  }
}

TEST(StartSwitches, AHandOverWithAnythingUnknownIsRefusedWhole) {
  // The explicit length of 8 in the NUL row keeps the NUL and the line end in the string; without
  // it the string would stop after "--plan" and repeat an earlier row.
  const std::string refused[] = {
      "--diagnose\n",                // a tool's switch, not an option
      "--plan\n--colour\n",          // an unknown one beside a known one
      "--plan",                      // a line without its end
      "--plan\r\n",                  // another line end
      "--PLAN\n",                    // another spelling
      "\n",                          // an empty line
      std::string("--plan\0\n", 8),  // a NUL
      std::string(40, 'x') + "\n",   // too long a line
      [] {
        std::string s;
        // Each line is a known switch, but ten of them at 7 bytes make 70 bytes in all.
        for (int i = 0; i < 10; ++i) s += "--hint\n";
        return s;
      }(),  // > 64
  };
  for (const std::string& bytes : refused) {
    StartSwitches read;
    // Setting plan first makes a cleared output visible, and the repeated --hint lines would show
    // in hint if they were applied before the refusal.
    read.plan = true;
    EXPECT_FALSE(ReadHandOver(bytes, &read)) << bytes;
    EXPECT_TRUE(read.plan && !read.background && !read.hint) << "left as it was: " << bytes;
  }
}

class QuietServices : public WindowServices {
 public:
  int TimedMessageBox(std::string_view, std::uint32_t, std::string_view, WindowHandle,
                      int) override {
    return 0;
  }
  void MessageBox(std::string_view, std::string_view, std::uint32_t) override {}
  bool RegisterHotKey(int, std::uint32_t, std::uint32_t) override { return true; }
  void OpenHelpWindow() override {}
};

// Members are constructed in the order written, and window takes references to state, os, loop and
// services, so it has to stay below them. The observer collects what the window reports as changed
// in `changed`, which lets a test prove that nothing was reported.
struct Program {
  fake::FakeClock clock;
  fake::FakeOs os{clock};
  fake::FakeEventLoop loop{clock};
  QuietServices services;
  std::unique_ptr<ProgramState> state = InitSharedState();
  ControlWindow window{*state, os, loop, services};
  std::vector<KeptSetting> changed;
  Program() {
    window.SetSettingsObserver([this](KeptSetting s) { changed.push_back(s); });
  }
};

TEST(StartSwitches, HandedSwitchesAreSwitchedOnAsTheMenuWouldAndTheStatusBarNamesThem) {
  Program p;
  p.window.TakeHandedSwitches({true, true, false, false});
  EXPECT_TRUE(p.window.PlansBoards());
  EXPECT_TRUE(p.window.InBackgroundMode());
  EXPECT_FALSE(p.window.HintOnly());
  EXPECT_EQ(p.state->controls.Text(Control::透明标签1), kClicksInBackgroundLabel);
  EXPECT_EQ(p.state->controls.Text(Control::状态条1), "再次启动已打开：整盘规划 · 后台模式");
  // Named again, they stay on (a switch never turns an option off); --hint joins them.
  p.window.TakeHandedSwitches({true, true, true, false});
  EXPECT_TRUE(p.window.PlansBoards() && p.window.InBackgroundMode() && p.window.HintOnly());
  EXPECT_EQ(p.state->controls.Text(Control::状态条1),
            "再次启动已打开：整盘规划 · 后台模式 · 只提示");
  EXPECT_TRUE(p.changed.empty()) << "a start's switches are for this run, not kept";
}

TEST(StartSwitches, AHandedHintStopsTheAutomaticModeAsTheMenuDoes) {
  Program p;
  // The automatic mode has to be running first, shown by the button reading 停止, or its stop could
  // not be seen.
  p.window.ToggleAutoPlay();
  ASSERT_EQ(p.state->controls.Text(Control::按钮4), "停止");
  p.window.TakeHandedSwitches({false, false, true, false});
  EXPECT_EQ(p.state->controls.Text(Control::按钮4), "开始");
  EXPECT_TRUE(p.window.HintOnly());
  p.window.EndAutoPlay([] {});
}

TEST(StartSwitches, APlainSecondStartChangesNothing) {
  Program p;
  // The bar gets a message unrelated to the switches beforehand, so an empty hand-over that
  // cleared or rewrote it would be noticed.
  p.state->controls.SetText(Control::状态条1, "诊断信息无法保存");
  p.window.TakeHandedSwitches({});
  EXPECT_FALSE(p.window.PlansBoards() || p.window.InBackgroundMode() || p.window.HintOnly());
  EXPECT_EQ(p.state->controls.Text(Control::状态条1), "诊断信息无法保存");
}

}  // namespace
}  // namespace lanxi
