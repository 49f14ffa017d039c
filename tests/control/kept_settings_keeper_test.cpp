#include "control/kept_settings_keeper.h"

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

using fake::FakeClock;
using fake::FakeEventLoop;
using fake::FakeOs;

// Only what the window's handlers here need: no boxes stay open, F4 registers.
class QuietServices : public WindowServices {
 public:
  int TimedMessageBox(std::string_view, std::uint32_t, std::string_view, WindowHandle,
                      int) override {
    return 0;
  }
  void MessageBox(std::string_view, std::string_view, std::uint32_t) override {}
  bool RegisterHotKey(int, std::uint32_t, std::uint32_t) override { return true; }
  void OpenHelpWindow() override {}
  bool ControlWindowRect(ScreenRect* rect) override {
    *rect = place;
    return true;
  }
  ScreenRect place{50, 50, 485, 314};
};

// The program with its keeper, as lanxi.exe wires them, writing into `written`.
struct Kept {
  explicit Kept(KeptSettings onFile = {})
      : keeper_(std::make_unique<KeptSettingsKeeper>(
            *state, loop, onFile,
            [this](const std::string& text) {
              writes.push_back({clock.NowMs(), text});
              return writable;
            },
            [this]() -> std::optional<ScreenPoint> {
              return ScreenPoint{services.place.left, services.place.top};
            })) {
    ApplyKeptSettings(onFile, *state);
    window = std::make_unique<ControlWindow>(*state, os, loop, services);
    window->SetSettingsObserver([this](KeptSetting s) { keeper_->Changed(s); });
  }
  ~Kept() {
    window.reset();
    keeper_.reset();
  }
  KeptSettings LastWritten() const {
    const KeptSettingsRead read = ReadKeptSettings(writes.back().text);
    EXPECT_TRUE(read.problems.empty());
    return read.settings;
  }

  struct Write {
    std::int64_t atMs;
    std::string text;
  };
  FakeClock clock;
  FakeOs os{clock};
  FakeEventLoop loop{clock};
  QuietServices services;
  std::unique_ptr<ProgramState> state = InitSharedState();
  std::vector<Write> writes;
  bool writable = true;
  std::unique_ptr<KeptSettingsKeeper> keeper_;
  std::unique_ptr<ControlWindow> window;
};

TEST(KeptSettingsKeeper, TheSettingsOnFileAreTheWindowsStartState) {
  KeptSettings s;
  s.pace = 250;
  s.keepLinking = false;
  s.randomPace = true;
  s.stopWhenCleared = true;
  s.planBoards = true;
  s.backgroundMode = true;
  s.hintOnly = true;
  Kept k(s);
  const ControlModel& c = k.state->controls;
  EXPECT_EQ(c.Text(Control::编辑框2), "250");
  EXPECT_EQ(c.Text(Control::编辑框1), "0.25");
  EXPECT_EQ(c.ShownSliderPosition(), 250);
  EXPECT_FALSE(c.Checked(Control::选择框2));
  EXPECT_TRUE(c.Checked(Control::选择框3));
  EXPECT_TRUE(c.Checked(Control::选择框1));
  EXPECT_TRUE(k.window->PlansBoards() && k.window->InBackgroundMode() && k.window->HintOnly());
  EXPECT_EQ(c.Text(Control::透明标签1), kClicksInBackgroundLabel);
  EXPECT_TRUE(k.writes.empty()) << "starting writes nothing";
}

TEST(KeptSettingsKeeper, EachChangeOfThePlayerIsWrittenOnceAfterTheLastOfABurst) {
  Kept k;
  for (int position : {900, 700, 500}) {
    k.window->SliderToPace(position);
    k.clock.AdvanceMs(100);
  }
  EXPECT_TRUE(k.writes.empty()) << "a dragged slider writes after it stops";
  k.clock.AdvanceMs(kSettingsSaveDelayMs);
  ASSERT_EQ(k.writes.size(), 1u);
  EXPECT_EQ(k.writes[0].atMs, 200 + kSettingsSaveDelayMs);
  EXPECT_EQ(k.LastWritten().pace, 500);

  // Every setting, through the handlers of the controls and of the menu.
  k.window->OnCheckBoxClicked(Control::选择框2);
  k.window->OnCheckBoxClicked(Control::选择框3);
  k.window->OnCheckBoxClicked(Control::选择框1);
  k.window->TogglePlanBoards();
  k.window->ToggleBackgroundMode();
  k.window->ToggleHintOnly();
  k.services.place = {-900, 120, -465, 384};
  k.window->OnWindowMovedByUser();
  k.window->SetInstantPace();
  k.clock.AdvanceMs(kSettingsSaveDelayMs);
  ASSERT_EQ(k.writes.size(), 2u);
  KeptSettings expected;
  expected.pace = 1;
  expected.keepLinking = false;
  expected.randomPace = expected.stopWhenCleared = true;
  expected.planBoards = expected.backgroundMode = expected.hintOnly = true;
  expected.windowLeft = -900;
  expected.windowTop = 120;
  EXPECT_EQ(k.LastWritten(), expected);
  k.clock.AdvanceMs(10 * kSettingsSaveDelayMs);
  EXPECT_EQ(k.writes.size(), 2u) << "nothing more to write";
}

TEST(KeptSettingsKeeper, TheProgramsOwnWritesAndARunsTicksWriteNothing) {
  Kept k;
  k.window->OnCreated();
  // A run's pace controls, the random pace and the caption are the program's, not the player's.
  k.state->controls.SetText(Control::编辑框2, "30");
  k.window->SyncPaceControls();
  k.state->controls.SetChecked(Control::选择框2, false);
  k.window->ToggleTestTimer();  // the clearing timer ticks once a second
  k.clock.AdvanceMs(5000);
  EXPECT_TRUE(k.writes.empty());
}

TEST(KeptSettingsKeeper, OnlyTheChangedSettingLeavesWhatTheFileHad) {
  // Started with --plan over a file without it: the run plans, the file keeps it off.
  Kept k;
  k.state->planBoards = true;
  k.window->OnPaceTyped("80");
  k.clock.AdvanceMs(kSettingsSaveDelayMs);
  ASSERT_EQ(k.writes.size(), 1u);
  EXPECT_FALSE(k.LastWritten().planBoards);
  EXPECT_EQ(k.LastWritten().pace, 80);
  // A pace the run would raise to 1 is kept as that.
  k.window->OnPaceTyped("-7");
  k.clock.AdvanceMs(kSettingsSaveDelayMs);
  EXPECT_EQ(k.LastWritten().pace, 1);
}

TEST(KeptSettingsKeeper, AFailedWriteIsTriedAgainAndOnlyTheLastFailureIsShown) {
  Kept k;
  k.writable = false;
  k.window->OnCheckBoxClicked(Control::选择框1);
  k.clock.AdvanceMs(kSettingsSaveDelayMs);
  ASSERT_EQ(k.writes.size(), 1u);
  EXPECT_EQ(k.state->controls.Text(Control::状态条1), "") << "a file held a moment is no news";
  k.clock.AdvanceMs(kSettingsRetryMs);
  ASSERT_EQ(k.writes.size(), 2u);
  k.writable = true;  // let go
  k.clock.AdvanceMs(kSettingsRetryMs);
  ASSERT_EQ(k.writes.size(), 3u);
  EXPECT_TRUE(k.LastWritten().stopWhenCleared);
  k.clock.AdvanceMs(10 * kSettingsRetryMs);
  EXPECT_EQ(k.writes.size(), 3u);

  // Held for good: the status bar says so after the last attempt, and the next good write
  // takes it back.
  k.writable = false;
  k.window->OnCheckBoxClicked(Control::选择框1);
  k.clock.AdvanceMs(kSettingsSaveDelayMs + 10 * kSettingsRetryMs);
  EXPECT_EQ(k.writes.size(), 3u + kSettingsSaveAttempts);
  EXPECT_EQ(k.state->controls.Text(Control::状态条1), kStatusSettingsNotSaved);
  k.writable = true;
  k.window->OnCheckBoxClicked(Control::选择框1);
  k.clock.AdvanceMs(kSettingsSaveDelayMs);
  EXPECT_EQ(k.state->controls.Text(Control::状态条1), "");
  EXPECT_TRUE(k.LastWritten().stopWhenCleared);
}

TEST(KeptSettingsKeeper, AChangeStillWaitingIsWrittenAtTheEnd) {
  Kept k;
  k.window->OnCheckBoxClicked(Control::选择框1);
  k.keeper_->Flush();
  ASSERT_EQ(k.writes.size(), 1u);
  EXPECT_TRUE(k.LastWritten().stopWhenCleared);
  k.keeper_->Flush();
  k.clock.AdvanceMs(kSettingsSaveDelayMs);
  EXPECT_EQ(k.writes.size(), 1u) << "written once";
  // A file held at the end: the attempts in a row, then the end all the same.
  k.writable = false;
  k.window->OnCheckBoxClicked(Control::选择框1);
  k.keeper_->Flush();
  EXPECT_EQ(k.writes.size(), 1u + kSettingsSaveAttempts);
}

TEST(KeptSettingsKeeper, AKeptPlaceCountsOnlyWhereItsTitleBarShowsOnAScreen) {
  const ScreenRect screens[] = {{0, 0, 1920, 1040}, {-1280, 0, 0, 984}};
  struct Case {
    ScreenRect window;
    bool shows;
  };
  const Case cases[] = {
      {{50, 50, 485, 314}, true},       {{-900, 100, -465, 364}, true},  // on the second screen
      {{1800, 500, 2235, 764}, true},    // 120 px of its title bar still there
      {{1850, 500, 2285, 764}, false},   // 70 px: too little to take hold of
      {{50, -10, 485, 254}, false},      // the title bar above the screen
      {{50, 1030, 485, 1294}, false},    // below the work area
      {{3000, 50, 3435, 314}, false},    // a screen that is gone
      {{-600, 990, -165, 1254}, false},  // the second screen ends higher
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceShowsOnScreen(c.window, screens), c.shows)
        << c.window.left << "," << c.window.top;
  }
  EXPECT_FALSE(PlaceShowsOnScreen({50, 50, 485, 314}, {}));
}

}  // namespace
}  // namespace lanxi
