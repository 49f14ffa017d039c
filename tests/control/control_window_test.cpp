#include "control/control_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "control/control_placement.h"
#include "diagnosis/diagnosis.h"
#include "diagnosis/diagnosis_report.h"
#include "game/game_profile.h"
#include "player/clearing_run.h"
#include "practice/layouts.h"
#include "record/flight_line.h"
#include "solver/link_tests.h"
#include "state/shared_state.h"
#include "tests/fake/fake_clock.h"
#include "tests/fake/fake_os.h"
#include "tests/fake/watcher_fixture.h"

namespace lanxi {
namespace {

using fake::FakeClock;
using fake::FakeEventLoop;
using fake::FakeOs;
using fake::FakeWindow;
using fake::InputEvent;
using fake::Picture;

constexpr Control kPaceControls[] = {Control::按钮3, Control::编辑框1, Control::编辑框2,
                                     Control::滑块条1};

// The window system's services: message boxes, hotkey registrations and the help window are
// recorded; an open box serves events for as long as it stays open.
class FakeServices : public WindowServices {
 public:
  struct Box {
    std::string text;
    std::string title;
    std::uint32_t style = 0;
    WindowHandle owner = 0;
    int timeoutMs = 0;
  };
  struct Hotkey {
    int id;
    std::uint32_t modifiers;
    std::uint32_t virtualKey;
  };

  explicit FakeServices(FakeClock& clock) : clock_(clock) {}

  int TimedMessageBox(std::string_view text, std::uint32_t style, std::string_view title,
                      WindowHandle owner, int timeoutMs) override {
    timedBoxes.push_back({std::string(text), std::string(title), style, owner, timeoutMs});
    if (whileTimedBoxOpen) whileTimedBoxOpen();
    clock_.AdvanceMs(timedBoxOpenMs);
    return 0;
  }
  void MessageBox(std::string_view text, std::string_view caption, std::uint32_t style) override {
    boxes.push_back({std::string(text), std::string(caption), style, 0, 0});
  }
  bool RegisterHotKey(int id, std::uint32_t modifiers, std::uint32_t virtualKey) override {
    ++registrationAttempts;
    if (!registrationSucceeds) return false;
    hotkeys.push_back({id, modifiers, virtualKey});
    return true;
  }
  void OpenHelpWindow() override { ++helpWindowsOpened; }
  // The control window, when a test puts it on the fake desktop.
  bool ControlWindowRect(ScreenRect* rect) override {
    return os != nullptr && os->GetWindowRect(controlWindow, rect);
  }
  void MoveControlWindow(std::int32_t x, std::int32_t y) override {
    moves.push_back({x, y});
    if (!os || !os->IsWindow(controlWindow)) return;
    if (onMove) onMove();
    ScreenRect& r = os->Window(controlWindow).rect;
    r = {x, y, x + r.right - r.left, y + r.bottom - r.top};
  }
  bool WorkArea(const ScreenRect&, ScreenRect* area) override {
    *area = workArea;
    return true;
  }
  std::string SaveDiagnosis(const Diagnosis& diagnosis) override {
    diagnoses.push_back(diagnosis.facts);
    return diagnosisFolder;
  }

  std::vector<Box> timedBoxes;
  std::vector<Box> boxes;
  std::vector<Hotkey> hotkeys;  // the registered ones
  bool registrationSucceeds = true;
  int registrationAttempts = 0;
  int timedBoxOpenMs = 0;  // how long the notice stays open, serving events
  std::function<void()> whileTimedBoxOpen;
  int helpWindowsOpened = 0;
  FakeOs* os = nullptr;
  WindowHandle controlWindow = 0;
  ScreenRect workArea{0, 0, 1280, 1024};
  std::vector<ScreenPoint> moves;
  std::function<void()> onMove;           // just before a move
  std::vector<DiagnosisFacts> diagnoses;  // what 保存诊断信息 was given to write
  std::string diagnosisFolder;            // where it was written; empty: it could not be

 private:
  FakeClock& clock_;
};

// A tile's 26 x 30 picture: many colours, so that it never passes for the empty place.
std::uint32_t TilePixel(int kind, int dx, int dy) {
  std::uint32_t v = static_cast<std::uint32_t>(kind) * 2654435761u ^
                    static_cast<std::uint32_t>(dx * 40503 + dy * 9973 + 17);
  v *= 2246822519u;
  return (v ^ (v >> 13)) & 0x00FFFFFF;
}

struct Tile {
  CellPos position;
  int kind;
};

constexpr std::uint32_t kBackground = 0x00406080;

// A uniform background with tiles at the places of the samples, counted from its corner.
Picture BoardPicture(const std::vector<Tile>& tiles, int width = 640, int height = 600) {
  Picture p(width, height, kBackground);
  for (const Tile& t : tiles) {
    const int x0 = (t.position.column - 1) * 31 + 14;
    const int y0 = (t.position.row - 1) * 35 + 185;
    for (int dy = 0; dy < 30; ++dy)
      for (int dx = 0; dx < 26; ++dx) p.At(x0 + dx, y0 + dy) = TilePixel(t.kind, dx, dy);
  }
  return p;
}

// Side by side pairs along the first rows: one tick of the solver clears one of them.
std::vector<Tile> PairRows(int rows) {
  std::vector<Tile> tiles;
  for (int row = 1; row <= rows; ++row)
    for (int column = 1; column + 1 <= kColumns; column += 2) {
      const int kind = row * 100 + column;
      tiles.push_back({{column, row}, kind});
      tiles.push_back({{column + 1, row}, kind});
    }
  return tiles;
}

int TilesLeft(const BoardGrid& grid) {
  int n = 0;
  for (const BoardCell& cell : grid.cells) n += cell.kind != 0;
  return n;
}

// Where the desk's runs have their boards planned: at once (the plan is there on the next
// tick), not at all while held, or a plan given by the test.
struct PlannerScript {
  bool held = false;
  std::optional<BoardPlan> given;
  std::vector<BoardGrid> requests;
};

class ScriptedPlanner : public PlanWorker {
 public:
  explicit ScriptedPlanner(PlannerScript& script) : script_(script) {}
  void Request(const BoardGrid& grid) override {
    script_.requests.push_back(grid);
    fresh_ = true;
  }
  std::optional<BoardPlan> Take() override {
    if (!fresh_ || script_.held) return std::nullopt;
    fresh_ = false;
    if (script_.given) return std::exchange(script_.given, std::nullopt);
    return PlanBoard(script_.requests.back());
  }

 private:
  PlannerScript& script_;
  bool fresh_ = false;
};

// The fake desktop with the program on it. The registered hotkeys behave as the system's:
// a key-down of their key posts the hotkey message, which the window forwards to 标签1.
struct Desk {
  FakeClock clock;
  FakeOs os{clock};
  FakeEventLoop loop{clock};
  FakeServices services{clock};
  std::unique_ptr<ProgramState> state = InitSharedState();
  ControlModel& controls = state->controls;
  PlannerScript planning;
  ControlWindow window{*state, os, loop, services,
                       PlanSetup{std::make_unique<ScriptedPlanner>(planning)}};
  WindowHandle game = 0;
  std::vector<std::pair<std::int64_t, std::int32_t>> periodWrites;  // (ms, period of 时钟1)
  int paceTextWrites = 0;
  bool gameRemovesClickedTiles = true;
  bool gameTakesPostedClicks = true;  // false: it looks at the real pointer only
  int removalDelayMs = 0;             // how long a clicked tile stays on screen
  std::set<int> lostClicks;           // clicks on tiles (counted from 1) that the game never sees
  int tileClicks = 0;
  std::map<int, int> kinds;         // the game's tiles by CellIndex
  std::optional<CellPos> selected;  // the game's selected tile
  std::function<void()> onPairRemoved;
  // A game that draws a taken pair linked for linkMs before it goes: clicks meanwhile are
  // ignored, or (linkTakesClicks) the pair is off the board at once and clicks count.
  int linkMs = 0;
  bool linkTakesClicks = false;
  bool linking = false;  // a link that blocks clicks is drawn
  // The game's thread stalls from stallFromMs for stallMs: clicks wait for its end and are
  // handled then, in order, before any link that ended meanwhile goes.
  std::int64_t stallFromMs = 0;
  std::int64_t stallMs = 0;
  // The screen shows the game's picture only at the ticks of a clock of this period (ms), as a
  // composited screen does at its refresh; 0: at once.
  int frameMs = 0;
  // The ways a game says nothing. showSelection: the selected tile is drawn otherwise (as in
  // every real game). silentMs: a taken pair stays exactly as it was for that long, clicks
  // meanwhile ignored, then goes. GoDark: the window shows one black picture for a while (a
  // locked screen) and takes no click. deaf: no click ever arrives (a game run as
  // administrator).
  bool showSelection = false;
  int silentMs = 0;
  std::int64_t silentUntilMs = -1;
  std::int64_t darkFromMs = -1;  // set by GoDark
  // The screen goes dark for 3 s from then on, seen by the next click or read however the
  // run's thread waits meanwhile (the lock comes from outside the program); -1: not.
  std::int64_t darkDueMs = -1;
  std::int64_t darkMs = 0;
  std::optional<Picture> beforeDark;  // the game's own picture while the screen is dark
  bool deaf = false;
  int darkClicks = 0;                   // clicks made into the dark
  int ignoredClicks = 0;                // while a link blocked clicks, or silently finishing
  int noTileClicks = 0;                 // on a place without a tile (one emptied)
  int refusedPairs = 0;                 // a tile clicked while one of another kind was selected
  std::vector<std::int64_t> takenAtMs;  // when each pair was taken

  static constexpr ScreenRect kGameRect{200, 100, 840, 700};

  Desk() {
    os.onKeyDown = [this](std::uint16_t vk) {
      for (const FakeServices::Hotkey& h : services.hotkeys) {
        if (h.virtualKey != vk || h.modifiers != 0) continue;
        loop.Post([this, id = h.id] {
          if (window.ForwardsHotkey(static_cast<std::uintptr_t>(id)))
            window.ToggleClearingRun(id, 0);
        });
      }
    };
    os.areaReadsRunDueWork = false;  // the cell reads of a tick serve nothing
    os.beforeAreaRead = [this] { DarkIfDue(); };
    // The game as it plays: a click on a tile selects it, a click on its partner removes both
    // (at once, after removalDelayMs, or drawn linked first); a click on another kind's tile
    // selects that instead.
    os.onButtons = [this](const InputEvent& e) {
      if (!gameRemovesClickedTiles || game == 0 || !os.IsWindow(game) || e.flags.empty() ||
          e.flags[0] != mouse_flag::kLeftDown ||
          (e.kind == InputEvent::kPosted && !gameTakesPostedClicks))
        return;
      const ScreenRect rect = os.Window(game).rect;
      const int column = (e.point.x - rect.left + 2) / 31;
      const int row = (e.point.y - rect.top - 163) / 34;
      if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
      DarkIfDue();
      ++tileClicks;
      if (lostClicks.count(tileClicks)) return;
      if (deaf) {
        ++ignoredClicks;
        return;
      }
      if (beforeDark) {
        ++darkClicks;
        return;
      }
      const CellPos clicked{column, row};
      if (Stalled()) {
        clock.ScheduleAt((stallFromMs + stallMs) * 1000, [this, clicked] { HandleClick(clicked); });
      } else {
        HandleClick(clicked);
      }
    };
    window.SetViewObserver([this](Control c, Change what) {
      if (c == Control::时钟1 && what == Change::kPeriod)
        periodWrites.emplace_back(clock.NowMs(), controls.Period(Control::时钟1));
      if (c == Control::编辑框2 && what == Change::kText) ++paceTextWrites;
    });
  }

  bool Stalled() const {
    return clock.NowMs() >= stallFromMs && clock.NowMs() < stallFromMs + stallMs;
  }

  // The game's own picture (kept aside while the screen is dark).
  Picture& GamePicture() { return beforeDark ? *beforeDark : os.Window(game).picture; }

  void FillCell(CellPos p, std::uint32_t colour) {
    auto fill = [this, p, colour, window = game] {
      if (os.IsWindow(window))
        GamePicture().Fill((p.column - 1) * 31 + 14, (p.row - 1) * 35 + 185, 26, 30, colour);
    };
    if (frameMs <= 0) return fill();
    clock.ScheduleAt((clock.NowMs() / frameMs + 1) * frameMs * 1000, fill);
  }

  // A tile's picture: its kind's, or selected.
  void PaintTile(CellPos p, int kind, bool selected) {
    Picture& picture = GamePicture();
    const int x0 = (p.column - 1) * 31 + 14;
    const int y0 = (p.row - 1) * 35 + 185;
    for (int dy = 0; dy < 30; ++dy)
      for (int dx = 0; dx < 26; ++dx)
        picture.At(x0 + dx, y0 + dy) = TilePixel(kind, dx, dy) ^ (selected ? 0x00808080 : 0);
  }

  void Select(std::optional<CellPos> p) {
    if (showSelection && selected && kinds.count(CellIndex(*selected)))
      PaintTile(*selected, kinds.at(CellIndex(*selected)), false);
    selected = p;
    if (showSelection && p) PaintTile(*p, kinds.at(CellIndex(*p)), true);
  }

  // The screen goes dark now for ms (a locked screen: the game's picture black, its state kept).
  void GoDark(std::int64_t ms) {
    if (!os.IsWindow(game) || beforeDark) return;
    darkFromMs = clock.NowMs();
    darkMs = ms;
    beforeDark = os.Window(game).picture;
    Picture& shown = os.Window(game).picture;
    shown.Fill(0, 0, shown.width, shown.height, 0);
    clock.ScheduleAt((darkFromMs + ms) * 1000, [this] {
      if (!beforeDark || !os.IsWindow(game)) return;
      os.Window(game).picture = *beforeDark;
      beforeDark.reset();
    });
  }

  void DarkIfDue() {
    if (darkDueMs < 0 || clock.NowMs() < darkDueMs) return;
    darkDueMs = -1;
    GoDark(3000);
  }

  void HandleClick(CellPos clicked) {
    if (linking || clock.NowMs() < silentUntilMs) {
      ++ignoredClicks;
      return;
    }
    const auto kind = kinds.find(CellIndex(clicked));
    if (kind == kinds.end()) {
      ++noTileClicks;
      return;
    }
    if (selected && *selected == clicked) {
      Select(std::nullopt);  // a click on the selected tile takes the selection back
      return;
    }
    if (!selected || kinds.at(CellIndex(*selected)) != kind->second) {
      if (selected && *selected != clicked) ++refusedPairs;
      Select(clicked);
      return;
    }
    const CellPos first = *selected;
    Select(std::nullopt);
    kinds.erase(CellIndex(first));
    kinds.erase(CellIndex(clicked));
    takenAtMs.push_back(clock.NowMs());
    auto remove = [this, first, clicked] {
      if (!os.IsWindow(game)) return;
      for (CellPos p : {first, clicked}) FillCell(p, kBackground);
      if (onPairRemoved) onPairRemoved();
    };
    if (silentMs > 0) {
      silentUntilMs = clock.NowMs() + silentMs;
      clock.ScheduleAt(silentUntilMs * 1000, remove);
    } else if (linkMs > 0) {
      for (CellPos p : {first, clicked}) FillCell(p, 0x00FFE030);  // the link over the pair
      linking = !linkTakesClicks;
      EndLinkAt(clock.NowMicros() + linkMs * 1000, remove);
    } else if (removalDelayMs == 0) {
      remove();
    } else {
      clock.ScheduleAt(clock.NowMicros() + removalDelayMs * 1000, remove);
    }
  }

  // A stalled game ends its links after the clicks that waited for it.
  void EndLinkAt(std::int64_t atMicros, std::function<void()> remove) {
    clock.ScheduleAt(atMicros, [this, remove] {
      if (Stalled()) {
        EndLinkAt((stallFromMs + stallMs) * 1000 + 1, remove);
        return;
      }
      linking = false;
      remove();
    });
  }

  WindowHandle AddGame(const std::vector<Tile>& tiles) {
    FakeWindow w;
    w.title = "QQ游戏 - 连连看角色版";
    w.rect = kGameRect;
    w.clientOrigin = {kGameRect.left + 3, kGameRect.top + 26};
    w.picture = BoardPicture(tiles);
    game = os.AddWindow(std::move(w));
    kinds.clear();
    for (const Tile& t : tiles) kinds[CellIndex(t.position)] = t.kind;
    return game;
  }

  // The user's F4: the hotkey message is served as soon as the thread is free.
  void PressF4() {
    os.SendKeyDown(static_cast<std::uint16_t>(kVirtualKeyF4), false);
    clock.RunDue();
  }

  bool PaceControlsEnabled(bool enabled) const {
    for (Control c : kPaceControls)
      if (controls.Enabled(c) != enabled) return false;
    return true;
  }

  int KeyDowns() const {
    int n = 0;
    for (const InputEvent& e : os.input) n += e.kind == InputEvent::kKeyDown;
    return n;
  }
};

TEST(ControlWindow, PaceControlsFollowEachOther) {
  Desk d;
  struct Case {
    const char* what;
    std::function<void(ControlWindow&)> act;
    const char* pace;
    const char* seconds;
    std::int32_t slider;
    std::int32_t shown;
  };
  const Case cases[] = {
      {"按钮3", [](ControlWindow& w) { w.SetInstantPace(); }, "1", "0.001", 1, 1},
      {"slider to 500", [](ControlWindow& w) { w.SliderToPace(500); }, "500", "0.5", 500, 500},
      {"typed 2500", [](ControlWindow& w) { w.OnPaceTyped("2500"); }, "2500", "2.5", 2500, 1000},
      {"typed 9999", [](ControlWindow& w) { w.OnPaceTyped("9999"); }, "9999", "9.999", 9999, 1000},
      {"typed 25", [](ControlWindow& w) { w.OnPaceTyped("25"); }, "25", "0.025", 25, 25},
      {"emptied", [](ControlWindow& w) { w.OnPaceTyped(""); }, "", "0", 0, 1},
      {"typed -", [](ControlWindow& w) { w.OnPaceTyped("-"); }, "-", "0", 0, 1},
      {"typed -40", [](ControlWindow& w) { w.OnPaceTyped("-40"); }, "-40", "-0.04", 0, 1},
      {"slider to 1000", [](ControlWindow& w) { w.SliderToPace(1000); }, "1000", "1", 1000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d.paceTextWrites = 0;
    c.act(d.window);
    EXPECT_EQ(d.controls.Text(Control::编辑框2), c.pace);
    EXPECT_EQ(d.controls.Text(Control::编辑框1), c.seconds);
    EXPECT_EQ(d.controls.SliderPosition(), c.slider);
    EXPECT_EQ(d.controls.ShownSliderPosition(), c.shown);
    EXPECT_EQ(d.paceTextWrites, 1);  // one write, one text-changed event
  }
  // Pace changes never touch the clearing timer.
  EXPECT_TRUE(d.periodWrites.empty());
}

TEST(ControlWindow, TimersStartWithTheirPeriodsAndShowTheClearingPeriod) {
  Desk d;
  EXPECT_EQ(d.loop.Period(TimerId(Control::时钟2)), 800);
  EXPECT_EQ(d.loop.Period(TimerId(Control::时钟3)), 600);
  EXPECT_EQ(d.loop.Period(TimerId(Control::时钟1)), 0);
  d.clock.AdvanceMs(799);
  EXPECT_EQ(d.controls.Text(Control::透明标签2), "-1");
  d.clock.AdvanceMs(1);
  EXPECT_EQ(d.controls.Text(Control::透明标签2), "0");
  d.window.ToggleTestTimer();
  d.clock.AdvanceMs(800);
  EXPECT_EQ(d.controls.Text(Control::透明标签2), "1000");
}

// An empty board makes every clearing tick take the no-pair path, which counts it.
TEST(ControlWindow, ClearingTimerFollowsTheTimerRules) {
  Desk d;
  auto ticks = [&] { return d.state->game.NoPairCount(); };
  d.window.ToggleTestTimer();  // a run that ticks
  d.controls.SetPeriod(Control::时钟1, 500);
  d.clock.AdvanceMs(300);
  d.controls.SetPeriod(Control::时钟1, 500);  // the value in force: the countdown goes on
  d.clock.AdvanceMs(199);
  EXPECT_EQ(ticks(), 0);
  d.clock.AdvanceMs(1);
  EXPECT_EQ(ticks(), 1);  // at 500

  d.clock.AdvanceMs(300);
  d.controls.SetPeriod(Control::时钟1, 400);  // at 800: a new value restarts the countdown
  d.clock.AdvanceMs(399);
  EXPECT_EQ(ticks(), 1);
  d.clock.AdvanceMs(1);
  EXPECT_EQ(ticks(), 2);  // at 1200, not at 1000

  d.controls.SetPeriod(Control::时钟1, -20);  // stored as 0: stopped
  EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
  EXPECT_EQ(d.loop.Period(TimerId(Control::时钟1)), 0);
  d.clock.AdvanceMs(5000);
  EXPECT_EQ(ticks(), 2);
}

TEST(ControlWindow, PeriodWrittenOnAnotherThreadReachesTheTimerThroughThePost) {
  Desk d;
  auto ticks = [&] { return d.state->game.NoPairCount(); };
  d.window.ToggleTestTimer();  // a run that ticks
  d.controls.SetPeriod(Control::时钟1, 100);
  d.clock.AdvanceMs(99);

  // The worker stops the clearing timer just as a tick falls due: the tick comes first.
  d.clock.Skip(1000);
  d.loop.onLoopThread = false;
  d.controls.SetPeriod(Control::时钟1, 0);
  d.loop.onLoopThread = true;
  EXPECT_EQ(d.loop.Period(TimerId(Control::时钟1)), 100);  // not served yet
  d.clock.RunDue();
  EXPECT_EQ(ticks(), 0);  // the stale tick did nothing
  EXPECT_EQ(d.loop.Period(TimerId(Control::时钟1)), 0);
  d.clock.AdvanceMs(1000);
  EXPECT_EQ(ticks(), 0);

  // A worker write that the event-loop thread overtakes, its post served only after the
  // thread was busy for 50 ms: the post finds the period in force and leaves the countdown.
  d.loop.onLoopThread = false;
  d.controls.SetPeriod(Control::时钟1, 300);
  d.loop.onLoopThread = true;
  d.controls.SetPeriod(Control::时钟1, 200);
  const std::int64_t start = d.clock.NowMs();
  d.clock.Skip(50 * 1000);
  d.clock.RunDue();
  d.clock.AdvanceMs(start + 199 - d.clock.NowMs());
  EXPECT_EQ(ticks(), 0);
  d.clock.AdvanceMs(1);
  EXPECT_EQ(ticks(), 1);
  EXPECT_EQ(d.loop.Period(TimerId(Control::时钟1)), 200);
}

TEST(ControlWindow, OnCreatedShowsTheNoticeThenRegistersF4) {
  Desk d;
  d.AddGame(PairRows(1));
  d.services.timedBoxOpenMs = 2000;
  d.services.whileTimedBoxOpen = [&] { d.PressF4(); };  // too early: not registered yet
  d.window.SetWindowHandles(0x500, 0x501);
  d.window.OnCreated();

  ASSERT_EQ(d.services.timedBoxes.size(), 1u);
  const FakeServices::Box& box = d.services.timedBoxes[0];
  EXPECT_EQ(box.text, "此版本BUG还尚未发现若有任何bug请反馈给我们！！");
  EXPECT_EQ(box.title, "2秒后阅读完毕自动消失");
  EXPECT_EQ(box.style, 0u);
  EXPECT_EQ(box.owner, 0u);
  EXPECT_EQ(box.timeoutMs, 2000);
  // The timers ran while the box was open; the early F4 did nothing.
  EXPECT_EQ(d.controls.Text(Control::透明标签2), "0");
  EXPECT_EQ(d.os.snapshotCount, 0);

  ASSERT_EQ(d.services.hotkeys.size(), 1u);
  EXPECT_EQ(d.services.hotkeys[0].id, 33001);
  EXPECT_EQ(d.services.hotkeys[0].modifiers, 0u);
  EXPECT_EQ(d.services.hotkeys[0].virtualKey, 115u);
  EXPECT_EQ(d.window.hotkeyId(), 33001);
  EXPECT_EQ(d.window.hotkeyForwarding().target, 0x501u);
  EXPECT_EQ(d.window.hotkeyForwarding().window, 0x500u);

  d.PressF4();
  EXPECT_EQ(d.controls.Period(Control::时钟1), 1000);
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionRunStarted);
}

TEST(ControlWindow, F4HeldElsewhereIsShownAndTriedAgainUntilItIsFree) {
  Desk d;
  d.AddGame(PairRows(1));
  d.services.registrationSucceeds = false;
  d.window.OnCreated();
  EXPECT_EQ(d.window.hotkeyId(), 0);
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionF4Taken);
  EXPECT_EQ(d.controls.Text(Control::状态条1), kStatusF4Taken);
  d.PressF4();
  d.clock.AdvanceMs(kHotkeyRetryMs * 3);
  EXPECT_EQ(d.services.registrationAttempts, 4);  // the first and one every period
  EXPECT_EQ(d.os.snapshotCount, 0);
  EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
  // Even the id the failed registration was given does not toggle anything.
  d.window.ToggleClearingRun(33001, 0);
  EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
  EXPECT_TRUE(d.PaceControlsEnabled(true));

  // The other program lets F4 go: the next try takes it, with the id of the first, and stops.
  d.services.registrationSucceeds = true;
  d.clock.AdvanceMs(kHotkeyRetryMs);
  ASSERT_EQ(d.services.hotkeys.size(), 1u);
  EXPECT_EQ(d.services.hotkeys[0].id, kFirstHotkeyId);
  EXPECT_EQ(d.services.hotkeys[0].virtualKey, kVirtualKeyF4);
  EXPECT_EQ(d.window.hotkeyId(), kFirstHotkeyId);
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionF4Ready);
  EXPECT_EQ(d.controls.Text(Control::状态条1), "");
  d.clock.AdvanceMs(kHotkeyRetryMs * 2);
  EXPECT_EQ(d.services.registrationAttempts, 5);
  d.PressF4();
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionRunStarted);
}

// A caption the run wrote meanwhile (the automatic mode starts runs without the hotkey) is
// left as it is when F4 becomes free.
TEST(ControlWindow, F4BecomingFreeKeepsARunsCaption) {
  Desk d;
  d.AddGame(PairRows(2));
  d.services.registrationSucceeds = false;
  d.window.OnCreated();
  d.window.PostToggle();
  d.clock.RunDue();
  ASSERT_EQ(d.controls.StatusCaption(), kCaptionRunStarted);
  d.services.registrationSucceeds = true;
  d.clock.AdvanceMs(kHotkeyRetryMs);
  EXPECT_EQ(d.window.hotkeyId(), kFirstHotkeyId);
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionRunStarted);
  EXPECT_EQ(d.controls.Text(Control::状态条1), "");
}

TEST(ControlWindow, F4StartsAndStopsARunOnAFreshlyReadBoard) {
  Desk d;
  const WindowHandle game = d.AddGame({{{1, 1}, 7}, {{2, 1}, 7}, {{4, 2}, 9}, {{19, 11}, 9}});
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);  // no re-press in this test
  d.gameRemovesClickedTiles = false;               // the board is read back as it was

  d.PressF4();
  EXPECT_EQ(d.os.snapshotCount, 1);
  EXPECT_EQ(d.state->game.Window(), game);
  EXPECT_EQ(d.state->grid.At(CellPos{1, 1}).kind, 1);
  EXPECT_EQ(d.state->grid.At(CellPos{2, 1}).kind, 1);
  EXPECT_EQ(d.state->grid.At(CellPos{4, 2}).kind, 2);
  EXPECT_EQ(d.state->grid.At(CellPos{19, 11}).kind, 2);
  EXPECT_EQ(TilesLeft(d.state->grid), 4);
  EXPECT_EQ(d.state->game.Rect(), Desk::kGameRect);
  EXPECT_EQ(d.controls.Period(Control::时钟1), 1000);
  EXPECT_EQ(d.loop.Period(TimerId(Control::时钟1)), 1000);
  EXPECT_TRUE(d.PaceControlsEnabled(false));
  EXPECT_EQ(d.controls.StatusCaption(), "已经开始自动点击");
  d.clock.AdvanceMs(800);
  EXPECT_EQ(d.controls.Text(Control::透明标签2), "1000");

  // The first tick clears the linked pair; the board model now lacks it.
  d.clock.AdvanceMs(200);
  EXPECT_EQ(TilesLeft(d.state->grid), 2);

  // The game window moved: the stopping F4 reads the board again but keeps the rectangle.
  d.os.Window(game).rect = {0, 0, 640, 600};
  d.PressF4();
  EXPECT_EQ(d.os.snapshotCount, 2);
  EXPECT_EQ(TilesLeft(d.state->grid), 4);  // read back from the picture
  EXPECT_EQ(d.state->game.Rect(), Desk::kGameRect);
  EXPECT_TRUE(d.PaceControlsEnabled(true));
  EXPECT_EQ(d.controls.StatusCaption(), "已结束当前点击");
  EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
  EXPECT_EQ(d.loop.Period(TimerId(Control::时钟1)), 0);

  d.clock.AdvanceMs(3000);
  EXPECT_EQ(TilesLeft(d.state->grid), 4);
  EXPECT_EQ(d.controls.Text(Control::透明标签2), "0");
  EXPECT_EQ(d.KeyDowns(), 2);                 // the user's two
  EXPECT_EQ(d.window.OwnTogglesPosted(), 0);  // 选择框2 unchecked: none of its own
}

// The button events since `from` in the input record.
std::vector<ScreenPoint> ButtonPoints(const FakeOs& os, std::size_t from = 0) {
  std::vector<ScreenPoint> points;
  for (std::size_t i = from; i < os.input.size(); ++i)
    if (os.input[i].kind == InputEvent::kButtons) points.push_back(os.input[i].point);
  return points;
}

bool Inside(ScreenPoint p, const ScreenRect& r) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

TEST(ControlWindow, F4WithoutAGameWindowClicksOnlyWhereTheGamesProcessShows) {
  Desk d;
  const WindowHandle game = d.AddGame(PairRows(1));
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.PressF4();
  d.PressF4();
  ASSERT_EQ(d.state->game.Rect(), Desk::kGameRect);

  // The game is gone; another program shows a linked pair in the board's place from the
  // screen's corner: F4 reads the whole screen but starts no run.
  d.os.RemoveWindow(game);
  d.os.screen = BoardPicture({{{3, 2}, 5}, {{4, 2}, 5}}, 1280, 1024);
  const WindowHandle other = d.os.AddWindow({"another program", {0, 0, 640, 600}, {}, {}});
  d.os.input.clear();
  d.PressF4();
  EXPECT_EQ(d.state->game.Window(), 0u);
  EXPECT_EQ(d.controls.StatusCaption(), "找不到游戏窗口");
  EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
  d.clock.AdvanceMs(2000);
  EXPECT_TRUE(ButtonPoints(d.os).empty());

  // The game's process runs with a window that has lost its title, at the screen's corner:
  // its places are clicked where the screen shows them.
  d.os.RemoveWindow(other);
  d.os.AddWindow({"", {0, 0, 640, 600}, {}, {}, 4321});
  d.os.processes = std::vector<ProcessEntry>{{4321, "kyodaiRPG.exe"}};
  d.PressF4();
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionRunStarted);
  EXPECT_EQ(d.state->game.Rect(), (ScreenRect{0, 0, 1280, 1024}));
  d.clock.AdvanceMs(1000);
  std::vector<ScreenPoint> clicked;
  for (const InputEvent& e : d.os.input)
    if (e.kind == InputEvent::kCursor) clicked.push_back(e.point);
  EXPECT_EQ(clicked,
            (std::vector<ScreenPoint>{{31 * 3 - 2, 34 * 2 + 163}, {31 * 4 - 2, 34 * 2 + 163}}));
}

TEST(ClearingRun, StopsWithoutAClickOnceItsClicksWouldMissTheGame) {
  struct Case {
    const char* name;
    std::function<void(Desk&)> happen;
    const char* caption;
    std::int64_t waitedMs = 0;  // how long the run waits for the game to show again
  };
  const Case cases[] = {
      {"another program over the board",
       [](Desk& d) {
         d.os.AddWindow({"other", {0, 0, 1280, 1024}, {}, {}});
       },
       "游戏被其他窗口遮住", kCoverWaitMs},
      {"the game minimised", [](Desk& d) { d.os.Window(d.game).minimized = true; },
       "游戏窗口已最小化"},
      {"the game hidden", [](Desk& d) { d.os.Window(d.game).visible = false; }, "游戏窗口未显示"},
      {"the game closed", [](Desk& d) { d.os.RemoveWindow(d.game); }, "找不到游戏窗口"},
  };
  for (bool planning : {false, true}) {  // the first-pair order and the planned order alike
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (planning ? ", planned" : ""));
      Desk d;
      if (planning) d.window.TogglePlanBoards();
      d.AddGame(PairRows(2));
      d.window.OnCreated();
      d.PressF4();
      d.clock.AdvanceMs(1000);
      ASSERT_EQ(ButtonPoints(d.os).size(), 2u);  // one pair
      c.happen(d);
      const std::size_t before = d.os.input.size();
      d.clock.AdvanceMs(3000 + c.waitedMs);  // ticks and the re-press's period
      EXPECT_TRUE(ButtonPoints(d.os, before).empty());
      EXPECT_EQ(d.controls.StatusCaption(), c.caption);
      EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
      EXPECT_TRUE(d.PaceControlsEnabled(true));
    }
  }
}

// A window that is being closed is hidden first and gone a moment later: the run ends on the
// caption that says the game is gone.
TEST(ClearingRun, AGameWindowHiddenOnItsWayToClosingEndsTheRunAsGone) {
  Desk d;
  d.AddGame(PairRows(2));
  d.window.OnCreated();
  d.PressF4();
  d.clock.AdvanceMs(1000);
  ASSERT_EQ(ButtonPoints(d.os).size(), 2u);
  const std::size_t before = d.os.input.size();
  d.os.Window(d.game).visible = false;
  d.clock.AdvanceMs(kHiddenSettleMs - 100);
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionRunStarted);
  d.os.RemoveWindow(d.game);
  d.clock.AdvanceMs(2000);
  EXPECT_TRUE(ButtonPoints(d.os, before).empty());
  EXPECT_EQ(d.controls.StatusCaption(), "找不到游戏窗口");
  EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
}

TEST(ClearingRun, ClicksTheSystemRefusesStopTheRunAndSaySo) {
  Desk d;
  d.AddGame(PairRows(2));
  d.window.OnCreated();
  d.os.acceptedButtonEvents = 0;  // e.g. the game runs with higher rights
  d.PressF4();
  d.clock.AdvanceMs(3000);
  EXPECT_EQ(ButtonPoints(d.os).size(), 1u);  // the first click of the first pair, refused
  EXPECT_EQ(d.controls.StatusCaption(), "点击被系统拦截");
  EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
}

TEST(ClearingRun, PlacesUnderAnotherWindowAreLeftAloneAndTheRestCleared) {
  Desk d;
  d.AddGame(PairRows(3));
  // Another program over the first two columns of rows 1..2 (their click points and samples).
  const ScreenRect cover{Desk::kGameRect.left, Desk::kGameRect.top + 180, Desk::kGameRect.left + 70,
                         Desk::kGameRect.top + 250};
  d.os.AddWindow({"other", cover, {}, {}});
  // The cover shows in the game window's snapshot as it would on the screen.
  d.os.Window(d.game).picture.Fill(0, 180, 70, 70, 0x00C0C0C0);
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.PressF4();
  ASSERT_EQ(d.controls.StatusCaption(), kCaptionRunStarted);
  d.clock.AdvanceMs(60000);

  for (const ScreenPoint& p : ButtonPoints(d.os))
    EXPECT_FALSE(Inside(p, cover)) << p.x << "," << p.y;
  // 27 pairs, of which the two under the cover stay; nothing ever stopped for a cover.
  EXPECT_EQ(ButtonPoints(d.os).size(), 2u * 25);
  EXPECT_EQ(d.kinds.size(), 4u);
  EXPECT_EQ(d.controls.StatusCaption(), "1");
}

// The game's own message (a topmost window of its process, plain grey) over the board's lower
// right for 1.5 s, once 20 pairs have gone or between the two clicks of a pair whose second
// place it covers: its face is never read as tiles nor clicked, the run goes on with the pairs
// elsewhere meanwhile, and the places it covered are read afresh once it has gone: no click on
// a place from the picture before, no refused pair.
TEST(ClearingRun, AMessageOfTheGamesOwnOverTheBoardPausesOnlyThePairsUnderIt) {
  for (const bool betweenClicks : {false, true})
    for (const int lateMs : {0, 40, 120})
      for (const bool automatic : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << (automatic ? "automatic mode" : "F4") << ", answers " << lateMs
                     << " ms late" << (betweenClicks ? ", between a pair's clicks" : ""));
        Desk d;
        d.removalDelayMs = lateMs;  // late, several pairs are in flight when it shows
        d.AddGame(PairRows(kRows));
        const ScreenRect place{Desk::kGameRect.left + 289, Desk::kGameRect.top + 467,
                               Desk::kGameRect.left + 589, Desk::kGameRect.top + 567};
        const std::uint32_t process = d.os.WindowProcessId(d.game);
        WindowHandle message = 0;
        std::optional<Picture> under;
        std::int64_t shownMs = -1;
        std::int64_t goneMs = -1;
        int messageClicks = 0;
        int removed = 0;
        const auto show = [&] {
          shownMs = d.clock.NowMs();
          message = d.os.AddWindow({"message", place, {}, {}, process});
          under = d.GamePicture();
          d.GamePicture().Fill(289, 467, 300, 100, 0x00D4D0C8);  // the screen shows it there
          d.clock.ScheduleAt((shownMs + 1500) * 1000, [&] {
            goneMs = d.clock.NowMs();
            d.os.RemoveWindow(message);
            for (int y = 467; y < 567; ++y)
              for (int x = 289; x < 589; ++x) d.GamePicture().At(x, y) = under->At(x, y);
          });
        };
        d.onPairRemoved = [&] {
          if (++removed == 20 && !betweenClicks) show();
        };
        // A click on the message reaches the message, not the game. The first click on column 9
        // of row 9, whose partner lies under the message, brings it.
        const auto game = d.os.onButtons;
        const ScreenPoint firstOfPair{Desk::kGameRect.left + 31 * 9 - 2,
                                      Desk::kGameRect.top + 34 * 9 + 163};
        d.os.onButtons = [&](const InputEvent& e) {
          if (d.os.IsWindow(message) && e.kind == InputEvent::kButtons && Inside(e.point, place)) {
            ++messageClicks;
            return;
          }
          if (betweenClicks && message == 0 && e.kind == InputEvent::kButtons &&
              e.flags[0] == mouse_flag::kLeftDown && e.point == firstOfPair)
            show();
          game(e);
        };
        d.window.OnCreated();
        d.controls.SetChecked(Control::选择框2, false);
        if (automatic) d.state->run.SetAutoModeOn(true);
        d.window.SetInstantPace();
        d.PressF4();
        for (int ms = 0; ms < 30000 && !d.kinds.empty(); ++ms) d.clock.AdvanceMs(1);

        ASSERT_GE(goneMs, 0);
        EXPECT_EQ(messageClicks, 0);
        EXPECT_TRUE(d.kinds.empty()) << d.kinds.size() << " tiles left";
        EXPECT_EQ(d.refusedPairs, 0);
        EXPECT_EQ(d.noTileClicks, 0);
        const auto takenBetween = [&](std::int64_t from, std::int64_t to) {
          return std::count_if(d.takenAtMs.begin(), d.takenAtMs.end(),
                               [&](std::int64_t t) { return t > from && t < to; });
        };
        EXPECT_GT(takenBetween(shownMs, goneMs), 0);  // the run went on meanwhile
        // Every pair with a tile under it was taken after it went (5 of each of rows 9..11).
        EXPECT_GE(takenBetween(goneMs, d.clock.NowMs() + 1), 15);
        EXPECT_NE(d.controls.StatusCaption(), "游戏被其他窗口遮住");
      }
}

TEST(ClearingRun, AGameMovedDuringARunIsReadAgainAndClickedAtItsNewPlace) {
  Desk d;
  d.AddGame(PairRows(2));
  d.window.OnCreated();
  d.PressF4();
  d.clock.AdvanceMs(1000);
  ASSERT_EQ(ButtonPoints(d.os).size(), 2u);
  const ScreenRect moved{300, 150, 940, 750};
  d.os.Window(d.game).rect = moved;
  const int snapshots = d.os.snapshotCount;
  const std::size_t before = d.os.input.size();
  d.clock.AdvanceMs(3000);
  EXPECT_EQ(d.os.snapshotCount, snapshots + 1);
  const std::vector<ScreenPoint> after = ButtonPoints(d.os, before);
  EXPECT_EQ(after.size(), 4u);
  for (const ScreenPoint& p : after) EXPECT_TRUE(Inside(p, BoardRectOf(moved)));
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionRunStarted);
}

// The player's own window, of this program's process, on the fake desktop.
WindowHandle AddControlWindow(Desk& d, ScreenRect rect) {
  const WindowHandle control = d.os.AddWindow({"澜犀连连看", rect, {}, {}, 77});
  d.services.os = &d.os;
  d.services.controlWindow = control;
  return control;
}

TEST(ControlWindow, F4StepsTheWindowAsideBeforeTheBoardIsRead) {
  Desk d;
  d.AddGame(PairRows(2));
  // At its start place, (50, 50) with 435 x 264, over the top left of the board.
  const WindowHandle control = AddControlWindow(d, {50, 50, 485, 314});
  int snapshotsAtMove = -1;
  d.services.onMove = [&] {
    snapshotsAtMove = d.os.snapshotCount;
    // The user presses F4 again while the game repaints.
    d.clock.ScheduleAfterMs(
        100, [&] { d.os.SendKeyDown(static_cast<std::uint16_t>(kVirtualKeyF4), false); });
  };
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.PressF4();
  // Right of the game window, level with its top.
  EXPECT_EQ(d.services.moves, (std::vector<ScreenPoint>{{840, 100}}));
  EXPECT_EQ(snapshotsAtMove, 0);
  EXPECT_EQ(d.os.Window(control).rect, (ScreenRect{840, 100, 1275, 364}));
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionRunStarted);
  // The F4 during the wait for the repaint was not taken as a second one: the run goes on.
  EXPECT_EQ(d.KeyDowns(), 2);
  d.clock.AdvanceMs(60000);
  EXPECT_TRUE(d.kinds.empty());

  // Stopping and starting again: the window is clear of the board and stays.
  d.PressF4();
  d.PressF4();
  EXPECT_EQ(d.services.moves.size(), 1u);
}

TEST(ControlWindow, WhereNoSideFitsThePairsUnderTheWindowAreLeftAlone) {
  Desk d;
  d.AddGame(PairRows(2));
  // A work area just larger than the game window: the control window can only lie over it.
  d.services.workArea = {200, 100, 880, 760};
  const WindowHandle control = AddControlWindow(d, {50, 50, 485, 314});
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.PressF4();
  ASSERT_EQ(d.services.moves.size(), 1u);
  const ScreenRect placed = d.os.Window(control).rect;
  // The place that covers least of the board: right of it, pushed into the work area.
  EXPECT_EQ(placed, (ScreenRect{445, 100, 880, 364}));
  d.clock.AdvanceMs(60000);
  for (const ScreenPoint& p : ButtonPoints(d.os))
    EXPECT_FALSE(Inside(p, placed)) << p.x << "," << p.y;
  EXPECT_FALSE(d.kinds.empty());
  EXPECT_EQ(d.controls.StatusCaption(), "1");
}

TEST(ControlWindow, F4TakesThePaceOfTheEditBox) {
  // A pace below 1 would stop the timer while the controls stay locked as if running: the
  // run goes at 1 ms, the slider's fastest pace, instead.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"", 1},  {"0", 1},     {"-", 1},       {"-5", 1},
      {"1", 1}, {"250", 250}, {"2500", 2500}, {"9999", 9999},
  };
  for (const auto& [pace, period] : cases) {
    SCOPED_TRACE(pace);
    Desk d;
    d.AddGame(PairRows(1));
    d.window.OnCreated();
    d.window.OnPaceTyped(pace);
    d.PressF4();
    EXPECT_EQ(d.controls.Period(Control::时钟1), period);
    EXPECT_EQ(d.loop.Period(TimerId(Control::时钟1)), period);
    EXPECT_EQ(d.controls.StatusCaption(), kCaptionRunStarted);
    d.PressF4();
    EXPECT_EQ(d.controls.Period(Control::时钟1), 0);  // and F4 stops it again
    EXPECT_EQ(d.controls.StatusCaption(), kCaptionRunStopped);
  }
}

TEST(ControlWindow, ANotificationWithAForeignIdOnlyReadsTheBoard) {
  Desk d;
  d.AddGame(PairRows(1));
  d.window.OnCreated();
  for (int id : {0, 33000, 33002, -1}) {
    SCOPED_TRACE(id);
    for (BoardCell& cell : d.state->grid.cells) cell.kind = 0;
    const int snapshots = d.os.snapshotCount;
    EXPECT_EQ(d.window.ToggleClearingRun(id, 0), 0);
    EXPECT_EQ(d.os.snapshotCount, snapshots + 1);
    EXPECT_EQ(TilesLeft(d.state->grid), 18);
    EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
    EXPECT_EQ(d.controls.StatusCaption(), "澜犀连连看");
    EXPECT_TRUE(d.PaceControlsEnabled(true));
    EXPECT_EQ(d.state->game.Rect(), ScreenRect{});
  }
}

TEST(ControlWindow, AStoppedRunStartsAgainWithinOneRePressPeriod) {
  Desk d;
  d.AddGame(PairRows(2));
  d.window.OnCreated();
  d.clock.AdvanceMs(100);
  d.PressF4();
  d.clock.AdvanceMs(500);
  d.PressF4();  // at 600, before the first clearing tick
  ASSERT_EQ(d.controls.StatusCaption(), kCaptionRunStopped);
  EXPECT_EQ(d.os.snapshotCount, 2);
  for (BoardCell& cell : d.state->grid.cells) cell.kind = 0;

  // 时钟2 ticks at 800: it posts its own toggle, which runs inside its wait. No key goes out.
  std::int64_t toggledAt = -1;
  d.window.SetViewObserver([&](Control c, Change) {
    if (c == Control::窗口 && toggledAt < 0) toggledAt = d.clock.NowMicros();
  });
  d.clock.AdvanceMs(199);
  EXPECT_EQ(d.window.OwnTogglesPosted(), 0);
  d.clock.AdvanceMs(1);
  EXPECT_EQ(d.window.OwnTogglesPosted(), 1);
  EXPECT_EQ(toggledAt, 800 * 1000);
  EXPECT_EQ(d.KeyDowns(), 2);  // the user's
  EXPECT_EQ(d.os.snapshotCount, 3);
  EXPECT_EQ(TilesLeft(d.state->grid), 36);  // a fresh board
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionRunStarted);
  EXPECT_EQ(d.controls.Period(Control::时钟1), 1000);
  EXPECT_TRUE(d.PaceControlsEnabled(false));
  EXPECT_EQ(d.os.waits, (std::vector<std::int64_t>{0}));  // served at once: no fixed wait

  // It presses only after a stop: the run goes on undisturbed.
  d.clock.AdvanceMs(3000);
  EXPECT_EQ(d.window.OwnTogglesPosted(), 1);
  EXPECT_LT(TilesLeft(d.state->grid), 36);
}

// Input sent to the game (cursor moves and buttons) since `from`.
std::size_t MouseInputSince(const Desk& d, std::size_t from) {
  std::size_t n = 0;
  for (std::size_t i = from; i < d.os.input.size(); ++i)
    n += d.os.input[i].kind == InputEvent::kCursor || d.os.input[i].kind == InputEvent::kButtons;
  return n;
}

TEST(ControlWindow, TheUsersHandStopsARunUntilTheirOwnF4) {
  Desk d;
  d.AddGame(PairRows(3));
  d.window.OnCreated();  // 防止断链 checked, as the window starts
  d.PressF4();
  d.clock.AdvanceMs(2500);
  ASSERT_LT(TilesLeft(d.state->grid), 54);
  ASSERT_FALSE(d.window.UserTookOver());

  d.window.OnUserMouseInput(HandSeen{});
  EXPECT_TRUE(d.window.UserTookOver());
  EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
  EXPECT_EQ(d.loop.Period(TimerId(Control::时钟1)), 0);
  EXPECT_TRUE(d.PaceControlsEnabled(true));
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionUserTookOver);

  // Neither the re-press nor an own F4 (the automatic mode's, a reshuffle's) starts it again.
  const std::size_t sent = d.os.input.size();
  d.window.PostToggle();
  d.clock.AdvanceMs(5000);
  d.window.OnUserMouseInput(HandSeen{});  // more of the user's input changes nothing
  EXPECT_EQ(MouseInputSince(d, sent), 0u);
  EXPECT_EQ(d.window.OwnTogglesPosted(), 1);  // the test's; none of the re-press
  EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionUserTookOver);

  // The user's F4 hands the mouse back: a run on a fresh board, and the re-press guards it again.
  const int tilesBefore = TilesLeft(d.state->grid);
  d.PressF4();
  EXPECT_FALSE(d.window.UserTookOver());
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionRunStarted);
  d.clock.AdvanceMs(1000);
  EXPECT_GT(MouseInputSince(d, sent), 0u);
  EXPECT_LT(TilesLeft(d.state->grid), tilesBefore);
  d.PressF4();
  d.clock.AdvanceMs(800);
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionRunStarted);
}

TEST(ControlWindow, TheUsersHandCountsOnlyWhileThePlayerWouldClick) {
  struct Case {
    const char* what;
    std::function<void(Desk&)> arrange;
    bool takesOver;
  };
  const Case cases[] = {
      {"nothing started", [](Desk&) {}, false},
      {"stopped, 防止断链 off",
       [](Desk& d) {
         d.controls.SetChecked(Control::选择框2, false);
         d.PressF4();
         d.PressF4();
       },
       false},
      {"stopped, 防止断链 on: the re-press would start it",
       [](Desk& d) {
         d.PressF4();
         d.PressF4();
       },
       true},
      {"the test timer going", [](Desk& d) { d.window.ToggleTestTimer(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Desk d;
    d.AddGame(PairRows(1));
    d.window.OnCreated();
    c.arrange(d);
    const std::string caption = d.controls.StatusCaption();
    d.window.OnUserMouseInput(HandSeen{});
    EXPECT_EQ(d.window.UserTookOver(), c.takesOver);
    EXPECT_EQ(d.controls.StatusCaption(),
              c.takesOver ? std::string(kCaptionUserTookOver) : caption);
    d.clock.AdvanceMs(1000);
    EXPECT_EQ(d.controls.Period(Control::时钟1), 0);  // nothing started anything meanwhile
  }
}

// The pairs a run clicked, in order, from the clicks on the game window.
std::vector<std::pair<CellPos, CellPos>> ClickedPairs(const Desk& d) {
  std::vector<CellPos> cells;
  for (const InputEvent& e : d.os.input)
    if (e.kind == InputEvent::kCursor)
      cells.push_back(CellPos{(e.point.x - Desk::kGameRect.left + 2) / 31,
                              (e.point.y - Desk::kGameRect.top - 163) / 34});
  std::vector<std::pair<CellPos, CellPos>> pairs;
  for (std::size_t i = 0; i + 1 < cells.size(); i += 2) pairs.emplace_back(cells[i], cells[i + 1]);
  return pairs;
}

std::vector<std::pair<CellPos, CellPos>> FirstRowPairs() {
  std::vector<std::pair<CellPos, CellPos>> pairs;
  for (int column = 1; column + 1 <= kColumns; column += 2)
    pairs.push_back({CellPos{column, 1}, CellPos{column + 1, 1}});
  return pairs;
}

// Left-button presses so far, in ms.
std::vector<std::int64_t> PressTimes(const Desk& d) {
  std::vector<std::int64_t> pressMs;
  for (const InputEvent& e : d.os.input)
    if (e.kind == InputEvent::kButtons) pressMs.push_back(e.atMicros / 1000);
  return pressMs;
}

// A game that takes a pair at once but shows it late: the second pair waits for the first one's
// answer (the game is not known yet), the rest go without waiting, in the first-pair order, a
// pair's first click with the second click of the pair before: two unanswered at most until one
// of those clicked ahead has been answered (a game that ignores clicks while it finishes a pair
// looks the same until then), then up to the bound.
TEST(ClearingRun, ClicksAheadOnceTheGameShowedItTakesAPairAtOnce) {
  for (int delayMs : {0, 40, 150, 400}) {
    SCOPED_TRACE(delayMs);
    Desk d;
    d.removalDelayMs = delayMs;
    d.os.areaReadMicros = 1000;  // a tick's looks take a while: none lies between two clicks
    d.AddGame(PairRows(1));
    d.window.OnCreated();
    d.controls.SetChecked(Control::选择框2, false);
    d.window.SetInstantPace();
    d.PressF4();
    d.clock.AdvanceMs(9 * 20 + 3 * delayMs + 300);
    EXPECT_EQ(ClickedPairs(d), FirstRowPairs());
    EXPECT_EQ(d.os.snapshotCount, 1);  // F4's: every pair was seen going, so "1" needs no read
    EXPECT_EQ(d.controls.StatusCaption(), "1");
    EXPECT_GE(d.state->game.NoPairCount(), 1);
    const std::vector<std::int64_t> pressMs = PressTimes(d);
    ASSERT_EQ(pressMs.size(), 18u);
    EXPECT_GE(pressMs[2], d.takenAtMs[0] + delayMs);  // the first answer was waited for
    for (std::size_t i = 1; i < pressMs.size(); i += 2)
      EXPECT_GE(pressMs[i] - pressMs[i - 1], 10) << "pair " << i / 2 + 1;
    if (delayMs > 0) {
      EXPECT_LT(pressMs[4], d.takenAtMs[1] + delayMs);  // pair 3 before pair 2's answer
    }
    if (delayMs * 1000 < kBetweenClicksUs * static_cast<std::int64_t>(kMaxPairsInFlight)) {
      // Within the bound of pairs in flight, once pair 3 (clicked ahead of pair 2's answer) has
      // shown its answer, each first click goes at once after the second click of the pair
      // before: one pair every 10 ms.
      for (std::size_t i = 4; i < pressMs.size(); i += 2) {
        if (pressMs[i - 1] <= d.takenAtMs[2] + delayMs) continue;
        EXPECT_EQ(pressMs[i], pressMs[i - 1]) << "pair " << i / 2 + 1;
      }
    }
  }
}

// At the fastest pace a pair's second click goes on a later tick: an F4 that stops the run in
// between makes it first (10 ms after the first), so that no tile is left selected in the game.
TEST(ClearingRun, AnF4BetweenAPairsTwoClicksMakesTheSecondFirst) {
  Desk d;
  d.AddGame(PairRows(1));
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.window.SetInstantPace();
  d.PressF4();
  // A tick may make a second click and the next first click: it stops at a pair's first one.
  while (PressTimes(d).size() < 3 || PressTimes(d).size() % 2 == 0) d.clock.AdvanceMs(1);
  const std::size_t before = PressTimes(d).size();
  d.PressF4();
  const std::vector<std::int64_t> pressMs = PressTimes(d);
  ASSERT_EQ(pressMs.size(), before + 1);
  EXPECT_GE(pressMs[before] - pressMs[before - 1], 10);
  EXPECT_EQ(d.takenAtMs.size(), pressMs.size() / 2);
  EXPECT_FALSE(d.selected);
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionRunStopped);
  d.clock.AdvanceMs(100);
  EXPECT_EQ(PressTimes(d).size(), before + 1);
}

// A click of pair 4 is lost while the run clicks ahead on a game that takes pairs at once. The
// game then pairs the click after the lost one differently: pair 4's other tile is selected and
// pair 5's first click is refused (it selects that tile instead), so pair 5 is still taken.
// Not one pair clicked ahead has been answered yet in this run, so pair 5 is the last to go
// while pair 4 is unanswered; pair 4 outstays its grace, the board is read again, and pair 4 is
// clicked once more before the rest.
TEST(ClearingRun, ALostClickAmongThePairsInFlightCostsOneRefusedPairAndAFreshRead) {
  for (const int lost : {7, 8}) {  // pair 4's first click, or its second
    SCOPED_TRACE(lost);
    Desk d;
    d.lostClicks = {lost};
    d.AddGame(PairRows(1));
    d.window.OnCreated();
    d.controls.SetChecked(Control::选择框2, false);
    d.window.SetInstantPace();
    d.PressF4();
    d.clock.AdvanceMs(100);
    // Pairs 4 and 5 in flight, pair 4 unanswered: nothing more to click, no read yet.
    auto want = FirstRowPairs();
    want.resize(5);
    EXPECT_EQ(ClickedPairs(d), want);
    EXPECT_EQ(d.os.snapshotCount, 1);
    EXPECT_EQ(d.refusedPairs, 1);
    d.clock.AdvanceMs(kFirstGraceMs);
    EXPECT_EQ(d.os.snapshotCount, 2);  // F4's, and after the grace
    want.push_back(want[3]);
    for (std::size_t i = 5; i < FirstRowPairs().size(); ++i) want.push_back(FirstRowPairs()[i]);
    EXPECT_EQ(ClickedPairs(d), want);
    EXPECT_TRUE(d.kinds.empty());
    EXPECT_EQ(d.refusedPairs, 1);
    EXPECT_EQ(d.noTileClicks, 0);
    EXPECT_EQ(d.controls.StatusCaption(), "1");
  }
}

// The game moves while pairs clicked ahead have not shown their answers yet: they are judged
// where the moved window shows them, not read as tiles and clicked again, and every click after
// the move goes to the new place.
TEST(ClearingRun, PairsInFlightWhenTheGameMovesAreJudgedWhereTheyAreAndNotClickedAgain) {
  Desk d;
  d.removalDelayMs = 40;
  d.AddGame(PairRows(3));
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.window.SetInstantPace();
  d.PressF4();
  while (ButtonPoints(d.os).size() < 2 * 8) d.clock.AdvanceMs(1);
  const ScreenRect moved{300, 150, 940, 750};
  d.os.Window(d.game).rect = moved;
  const std::size_t before = d.os.input.size();
  for (int ms = 0; ms < 5000 && d.controls.StatusCaption() != "1"; ++ms) d.clock.AdvanceMs(1);
  EXPECT_TRUE(d.kinds.empty());
  EXPECT_EQ(ClickedPairs(d).size(), 27u);
  EXPECT_EQ(d.noTileClicks + d.refusedPairs, 0);
  for (const ScreenPoint& p : ButtonPoints(d.os, before))
    EXPECT_TRUE(Inside(p, BoardRectOf(moved)));
}

// How a game answers a clicked pair.
enum class Answer { kInstant, kLinkBlocks, kLinkTakesClicks };

void AnswerAs(Desk& d, Answer answer) {
  d.linkMs = answer == Answer::kInstant ? 0 : 150;
  d.linkTakesClicks = answer == Answer::kLinkTakesClicks;
}

// An F4 run at the fastest pace without the re-press on the game's board, until "1" or the
// limit; false when it did not end.
bool RunToTheEnd(Desk& d, const std::vector<Tile>& tiles, int limitMs = 30000,
                 std::int64_t* f4AtMs = nullptr) {
  d.AddGame(tiles);
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.window.SetInstantPace();
  if (f4AtMs) *f4AtMs = d.clock.NowMs();
  d.PressF4();
  for (int ms = 0; ms < limitMs && d.controls.StatusCaption() != "1"; ++ms) d.clock.AdvanceMs(1);
  return d.controls.StatusCaption() == "1";
}

std::int64_t TakenOverMs(const Desk& d) { return d.takenAtMs.back() - d.takenAtMs.front(); }

// Each way a game answers, shown at once or at the ticks of a 16 ms frame clock, with and
// without lost clicks: the run clears the board with no refused pair and no click on an emptied
// place but after a lost click, and at the pace the game allows: a game that takes clicks while
// it draws a link as fast as one without links, a game whose links block clicks about a link a
// pair, two of its clicks ignored at most.
TEST(ClearingRun, ClearsAtTheGamesOwnPaceHoweverItAnswersAPair) {
  const std::vector<Tile> tiles = PairRows(3);  // 27 pairs
  for (const int frameMs : {0, 16}) {
    std::int64_t instantMs = -1;
    for (const std::set<int>& lost : {std::set<int>{}, std::set<int>{5, 20, 41}}) {
      for (const Answer answer :
           {Answer::kInstant, Answer::kLinkTakesClicks, Answer::kLinkBlocks}) {
        SCOPED_TRACE(testing::Message() << "answer " << static_cast<int>(answer) << ", "
                                        << lost.size() << " clicks lost, frame " << frameMs);
        Desk d;
        AnswerAs(d, answer);
        d.frameMs = frameMs;
        d.lostClicks = lost;
        std::int64_t f4AtMs = 0;
        ASSERT_TRUE(RunToTheEnd(d, tiles, 30000, &f4AtMs));
        EXPECT_TRUE(d.kinds.empty()) << d.kinds.size() << " tiles left";
        // An F4 clear, told from its F4 to the board reported empty, whatever was clicked again.
        const PlayTally tally = d.controls.Tally().Figures();
        ASSERT_TRUE(tally.lastClear);
        EXPECT_EQ(tally.shown, TallyShown::kClear);
        EXPECT_EQ(tally.lastClear->pairs, 27);
        // The report came in the loop's last 1 ms step.
        EXPECT_LE(tally.lastClear->ms, d.clock.NowMs() - f4AtMs);
        EXPECT_GE(tally.lastClear->ms, d.clock.NowMs() - f4AtMs - 1);
        EXPECT_EQ(d.takenAtMs.size(), 27u);
        // "1" once the last pair has gone (the automatic mode would take it for a stuck board).
        EXPECT_GE(d.clock.NowMs(), d.takenAtMs.back() + d.linkMs);
        EXPECT_LE(d.refusedPairs, static_cast<int>(lost.size()));
        EXPECT_LE(d.noTileClicks, static_cast<int>(lost.size()));
        // Clicking again a pair whose click was lost, the game draws the link by the first
        // click and ignores the second: where another game finds the place emptied.
        EXPECT_LE(d.ignoredClicks,
                  answer == Answer::kLinkBlocks ? 2 + static_cast<int>(lost.size()) : 0);
        if (!lost.empty()) continue;
        EXPECT_EQ(d.refusedPairs + d.noTileClicks, 0);
        EXPECT_EQ(ClickedPairs(d).size(), answer == Answer::kLinkBlocks ? 28u : 27u);
        if (answer == Answer::kInstant) {
          instantMs = TakenOverMs(d);
          // Clicked ahead: about the timer's pace (a pair's two clicks 10 ms apart), whatever
          // the frame clock.
          EXPECT_LE(instantMs, 26 * 12);
        }
        if (answer == Answer::kLinkTakesClicks) {
          EXPECT_LE(TakenOverMs(d), instantMs * 12 / 10);
        }
        if (answer == Answer::kLinkBlocks) {
          EXPECT_GE(TakenOverMs(d), 26 * 150);
          EXPECT_LE(TakenOverMs(d), 26 * (150 + 2 * frameMs) * 12 / 10);
        }
      }
    }
  }
}

// On Windows' clock a timer ends on the system's next clock interrupt, 15.625 ms apart unless
// the program asks for the fine clock. The run holds it while its timer goes, so the instant
// clear keeps its 10 ms a pair there; a desktop that grants nothing (or a program that never
// asks) would give a pair every 15.6 ms.
TEST(ClearingRun, TheInstantClearKeepsItsPaceOnTheWindowsClock) {
  struct Case {
    bool granted;
    std::int64_t fastestMs, slowestMs;  // the 26 pairs after the first
    std::int32_t medianTickUs;
    std::int64_t cellReadUs;  // the fake's cost of one area read
  };
  for (const Case& c :
       {Case{true, 26 * 10, 26 * 11, 10000, 50}, Case{false, 26 * 15, 26 * 17, 15625, 120}}) {
    SCOPED_TRACE(c.granted);
    Desk d;
    d.clock.windowsClock = true;
    d.os.grantsFineClock = c.granted;
    d.os.areaReadMicros = c.cellReadUs;
    ASSERT_TRUE(RunToTheEnd(d, PairRows(3)));
    EXPECT_EQ(d.takenAtMs.size(), 27u);
    EXPECT_EQ(ClickedPairs(d).size(), 27u);
    EXPECT_GE(TakenOverMs(d), c.fastestMs);
    EXPECT_LE(TakenOverMs(d), c.slowestMs);
    std::printf(
        "[ figures  ] fine clock %s: 26 pairs in %lld ms (%.2f x 10 ms a pair), %.1f "
        "area reads a pair\n",
        c.granted ? "granted" : "not granted", static_cast<long long>(TakenOverMs(d)),
        static_cast<double>(TakenOverMs(d)) / 260, d.os.areaReadCount / 27.0);
    // The timeline's line of the run's ticks, written when F4 stops it, says the same: ticks,
    // median and slowest period (µs), the pace, the median tick's own time, the median time
    // of a cell read.
    d.PressF4();
    std::vector<FlightEvent> ticks;
    for (const FlightEvent& e : d.state->game.recorder.Span().events)
      if (e.kind == FlightKind::kTicks) ticks.push_back(e);
    ASSERT_EQ(ticks.size(), 1u);
    const auto& n = ticks[0].numbers;
    EXPECT_GE(n[0], 27);
    EXPECT_EQ(n[1], c.medianTickUs);
    EXPECT_GE(n[2], n[1]);
    EXPECT_EQ(n[3], 1);  // 秒杀's period: the pairs' pace is their clicks' 10 ms apart
    EXPECT_NE(FlightLine(ticks[0]).find("\tperiod median " + std::to_string(c.medianTickUs) +
                                        "us\tslowest "),
              std::string::npos)
        << FlightLine(ticks[0]);
    EXPECT_GT(n[4], 0);
    EXPECT_LT(n[4], n[1]);
    EXPECT_EQ(n[5], c.cellReadUs);
    EXPECT_NE(
        FlightLine(ticks[0]).find("\tcell read median " + std::to_string(c.cellReadUs) + "us"),
        std::string::npos)
        << FlightLine(ticks[0]);
  }
}

// A finer clock costs power: the idle program asks for nothing, a run holds the fine clock
// while its timer goes and gives it back when it stops, and the hint's watch never asks.
TEST(ControlWindow, TheFineClockIsHeldOnlyWhileARunGoes) {
  Desk d;
  d.AddGame({{{1, 1}, 7}, {{2, 1}, 7}, {{4, 2}, 9}, {{19, 11}, 9}});
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);  // no re-press
  d.gameRemovesClickedTiles = false;
  d.clock.AdvanceMs(5000);  // 时钟2 and 时钟3 go meanwhile
  EXPECT_TRUE(d.os.clockAsks.empty());

  const auto asks = [&] {
    std::vector<bool> fine;
    for (const FakeOs::ClockAsk& a : d.os.clockAsks) fine.push_back(a.fine);
    return fine;
  };
  d.PressF4();
  EXPECT_EQ(asks(), (std::vector<bool>{true}));
  d.window.OnCheckBoxClicked(Control::选择框3);  // the random pace rewrites the period
  ASSERT_TRUE(d.controls.Checked(Control::选择框3));
  d.clock.AdvanceMs(2000);
  EXPECT_EQ(asks(), (std::vector<bool>{true}));
  const std::int64_t stopAt = d.clock.NowMicros();
  d.PressF4();
  EXPECT_EQ(asks(), (std::vector<bool>{true, false}));
  EXPECT_LE(d.os.clockAsks.back().atMicros - stopAt, 1'000'000);

  ASSERT_TRUE(d.window.ToggleHintOnly());
  d.PressF4();  // the hint watches on the plain clock: its looks need no finer one
  ASSERT_TRUE(d.window.hint().On());
  d.clock.AdvanceMs(2000);
  EXPECT_EQ(asks(), (std::vector<bool>{true, false}));
  d.PressF4();
  EXPECT_FALSE(d.window.hint().On());
  EXPECT_EQ(asks(), (std::vector<bool>{true, false}));
  d.clock.AdvanceMs(5000);
  EXPECT_EQ(d.os.FineClockHolds(), 0);
  EXPECT_EQ(d.os.clockAsks.size(), 2u);
}

// The game ignores the second pair, clicked while the first was drawn: that pair is clicked
// again as soon as the first has left the screen, not after the grace, and from then on, in
// this game window, each pair only once the last has left the screen.
TEST(ClearingRun, AGameThatIgnoredClicksDuringALinkIsWaitedForFromThenOn) {
  Desk d;
  AnswerAs(d, Answer::kLinkBlocks);
  ASSERT_TRUE(RunToTheEnd(d, PairRows(1)));
  auto want = FirstRowPairs();
  want.insert(want.begin() + 1, want[1]);
  EXPECT_EQ(ClickedPairs(d), want);
  EXPECT_EQ(d.ignoredClicks, 2);
  std::vector<std::int64_t> pressMs;
  for (const InputEvent& e : d.os.input)
    if (e.kind == InputEvent::kButtons) pressMs.push_back(e.atMicros / 1000);
  ASSERT_GE(pressMs.size(), 6u);
  const std::int64_t firstGone = d.takenAtMs[0] + 150;
  EXPECT_GE(pressMs[4], firstGone);  // the same pair again
  EXPECT_LE(pressMs[4], firstGone + kMinGraceMs / 10);
  EXPECT_EQ(d.takenAtMs[1], pressMs[5]);

  // The next deal in the same window: its run tests the belief once with a pair clicked during
  // a link, which the game ignores too; every other pair waits for the one before.
  d.PressF4();  // stops the run
  d.os.Window(d.game).picture = BoardPicture(PairRows(1));
  for (const Tile& t : PairRows(1)) d.kinds[CellIndex(t.position)] = t.kind;
  d.PressF4();
  for (int ms = 0; ms < 5000 && (!d.kinds.empty() || d.linking); ++ms) d.clock.AdvanceMs(1);
  EXPECT_TRUE(d.kinds.empty());
  EXPECT_EQ(d.ignoredClicks, 4);

  // Another game window (another game, maybe): learnt afresh, at the cost of one pair again.
  d.PressF4();
  d.os.RemoveWindow(d.game);
  d.AddGame(PairRows(1));
  d.PressF4();
  for (int ms = 0; ms < 5000 && !d.kinds.empty(); ++ms) d.clock.AdvanceMs(1);
  EXPECT_TRUE(d.kinds.empty());
  EXPECT_EQ(d.ignoredClicks, 6);
}

// A game whose links blocked clicks in one deal and that takes clicks while it draws in the
// next, in the same window (a stall, or its effects switched off): the next run's first test
// of the belief is taken, the belief is dropped, and the deal goes at the pace of such a game.
TEST(ClearingRun, ABeliefThatTheGameIgnoresClicksIsDroppedWhenATestIsTaken) {
  Desk d;
  AnswerAs(d, Answer::kLinkBlocks);
  ASSERT_TRUE(RunToTheEnd(d, PairRows(1)));
  ASSERT_EQ(d.ignoredClicks, 2);
  AnswerAs(d, Answer::kLinkTakesClicks);
  d.PressF4();
  d.os.Window(d.game).picture = BoardPicture(PairRows(1));
  for (const Tile& t : PairRows(1)) d.kinds[CellIndex(t.position)] = t.kind;
  d.takenAtMs.clear();
  d.PressF4();
  for (int ms = 0; ms < 5000 && (!d.kinds.empty() || d.linking); ++ms) d.clock.AdvanceMs(1);
  EXPECT_TRUE(d.kinds.empty());
  EXPECT_EQ(d.ignoredClicks, 2);
  EXPECT_EQ(d.refusedPairs + d.noTileClicks, 0);
  // Clicked ahead of the links from the test on: far from a link's 150 ms a pair.
  ASSERT_EQ(d.takenAtMs.size(), 9u);
  EXPECT_LT(TakenOverMs(d), 8 * 150 / 2);
}

// A game that stalls for a while: shorter than the grace, nothing is clicked twice; longer, the
// board may be read again and the pair clicked again (two clicks on places it then empties).
// Either way the run keeps what it believes and, once the game is fast again, its pace.
TEST(ClearingRun, AGameSlowForAWhileIsFollowedAndItsPaceTakenUpAgain) {
  struct Case {
    Answer answer;
    std::int64_t stallMs;
    int maxNoTile;
  };
  const Case cases[] = {
      {Answer::kInstant, 150, 0},         {Answer::kInstant, 400, 2},
      {Answer::kLinkTakesClicks, 150, 0}, {Answer::kLinkTakesClicks, 400, 2},
      {Answer::kLinkBlocks, 150, 0},      {Answer::kLinkBlocks, 400, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "answer " << static_cast<int>(c.answer) << ", stall " << c.stallMs);
    Desk d;
    AnswerAs(d, c.answer);
    d.stallFromMs = 30 + (c.answer == Answer::kLinkBlocks ? 400 : 0);  // after the first pairs
    d.stallMs = c.stallMs;
    ASSERT_TRUE(RunToTheEnd(d, PairRows(3)));
    EXPECT_TRUE(d.kinds.empty()) << d.kinds.size() << " tiles left";
    EXPECT_EQ(d.refusedPairs, 0);
    EXPECT_LE(d.noTileClicks, c.maxNoTile);
    EXPECT_EQ(d.ignoredClicks, c.answer == Answer::kLinkBlocks ? 2 : 0);
    // The last ten pairs at the game's pace.
    const std::int64_t lastTen = d.takenAtMs.back() - d.takenAtMs[d.takenAtMs.size() - 11];
    if (c.answer == Answer::kLinkBlocks) {
      EXPECT_GE(lastTen, 10 * 150);
      EXPECT_LE(lastTen, 10 * 150 * 12 / 10);
    } else {
      EXPECT_LE(lastTen, 10 * 15);
    }
  }
}

// A stuck model is read afresh only once the pairs the game took have left the screen: a link
// still drawn would be read as tiles (here a pair of equal ones, clicked on emptied places).
TEST(ClearingRun, AFreshReadWaitsForThePairsStillDrawn) {
  Desk d;
  AnswerAs(d, Answer::kLinkTakesClicks);
  // A pair, and two kinds crossed around a tile that walls them in.
  ASSERT_TRUE(RunToTheEnd(d, {{{10, 6}, 5},
                              {{11, 6}, 5},
                              {{1, 1}, 7},
                              {{3, 3}, 7},
                              {{1, 3}, 8},
                              {{3, 1}, 8},
                              {{2, 2}, 9}}));
  EXPECT_EQ(ClickedPairs(d).size(), 1u);
  EXPECT_EQ(d.noTileClicks, 0);
  EXPECT_EQ(d.os.snapshotCount, 2);  // F4's, and the one before "1"
  EXPECT_GE(d.clock.NowMs(), d.takenAtMs[0] + 150);
}

TEST(ClearingRun, NoPairIsReportedOnlyFromABoardReadAfresh) {
  Desk d;
  // A pair, and two kinds crossed around a tile that walls them in: stuck in the model.
  d.AddGame({{{10, 6}, 5},
             {{11, 6}, 5},
             {{1, 1}, 7},
             {{3, 3}, 7},
             {{1, 3}, 8},
             {{3, 1}, 8},
             {{2, 2}, 9}});
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.window.SetInstantPace();
  // As the game removes the pair it also drops the walling tile (the model no longer matches
  // the game, as after a lag or a lost click): the run reads the board afresh instead of
  // reporting "1", and goes on with what it finds.
  int snapshotsAtSecondPair = -1, noPairsAtSecondPair = -1;
  d.onPairRemoved = [&] {
    d.os.Window(d.game).picture =
        BoardPicture({{{1, 1}, 7}, {{3, 3}, 7}, {{1, 3}, 8}, {{3, 1}, 8}});
    d.kinds.erase(CellIndex(CellPos{2, 2}));
    d.onPairRemoved = [&] {
      snapshotsAtSecondPair = d.os.snapshotCount;
      noPairsAtSecondPair = d.state->game.NoPairCount();
      d.onPairRemoved = nullptr;
    };
  };
  d.PressF4();
  for (int ms = 0; ms < 200 && d.controls.StatusCaption() != "1"; ++ms) d.clock.AdvanceMs(1);
  const auto pairs = ClickedPairs(d);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[1], (std::pair{CellPos{1, 1}, CellPos{3, 3}}));
  EXPECT_EQ(snapshotsAtSecondPair, 2);
  EXPECT_EQ(noPairsAtSecondPair, 0);

  // The last pair left the screen: the model is empty, and so is the board. "1" comes without
  // reading the game again (it may show its won screen by now), then every tick.
  EXPECT_EQ(d.os.snapshotCount, 2);
  const std::int32_t noPairs = d.state->game.NoPairCount();
  d.clock.AdvanceMs(5);
  EXPECT_EQ(d.os.snapshotCount, 2);
  EXPECT_GT(d.state->game.NoPairCount(), noPairs);
}

TEST(ClearingRun, NoPairLeftStopsTheRunWhenAskedTo) {
  Desk d;
  d.AddGame({{{1, 1}, 7}});  // a lone tile: no pair
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框1, true);
  d.controls.SetChecked(Control::选择框2, false);
  d.PressF4();
  ASSERT_TRUE(d.PaceControlsEnabled(false));
  struct Seen {
    Control control;
    Change what;
    std::string caption;
    std::int32_t noPairs;
  };
  std::vector<Seen> seen;
  d.window.SetViewObserver([&](Control c, Change what) {
    if (c == Control::状态条1 || c == Control::透明标签2) return;  // the tally, the period shown
    seen.push_back({c, what, d.controls.StatusCaption(), d.state->game.NoPairCount()});
  });
  const int trims = d.os.trimCount;
  d.clock.AdvanceMs(1000);  // the first tick
  const std::vector<std::pair<Control, Change>> expected = {
      {Control::窗口, Change::kText},       {Control::时钟1, Change::kPeriod},
      {Control::按钮3, Change::kEnabled},   {Control::编辑框1, Change::kEnabled},
      {Control::编辑框2, Change::kEnabled}, {Control::滑块条1, Change::kEnabled},
      {Control::窗口, Change::kText}};
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].control, expected[i].first) << i;
    EXPECT_EQ(seen[i].what, expected[i].second) << i;
  }
  EXPECT_EQ(seen[0].caption, "1");
  EXPECT_EQ(seen[1].noPairs, 1);  // counted before the run is stopped
  EXPECT_EQ(d.controls.StatusCaption(), "已经停止自动点击");
  EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
  EXPECT_TRUE(d.PaceControlsEnabled(true));
  EXPECT_EQ(d.os.trimCount, trims + 1);
}

TEST(ClearingRun, InTheAutomaticModeAStuckBoardKeepsTheRunGoingWhateverStopWhenClearedSays) {
  for (bool automatic : {false, true}) {
    SCOPED_TRACE(automatic);
    Desk d;
    d.AddGame({{{1, 1}, 7}, {{3, 3}, 7}, {{1, 3}, 8}, {{3, 1}, 8}, {{2, 2}, 9}});
    d.window.OnCreated();
    d.controls.SetChecked(Control::选择框1, true);
    d.controls.SetChecked(Control::选择框2, false);
    if (automatic) d.state->run.SetAutoModeOn(true);
    d.PressF4();
    d.clock.AdvanceMs(2500);
    EXPECT_EQ(d.controls.Period(Control::时钟1), automatic ? 1000 : 0);
    EXPECT_EQ(d.state->game.NoPairCount(), automatic ? 2 : 1);
    EXPECT_EQ(d.controls.StatusCaption(), automatic ? "1" : "已经停止自动点击");
  }
}

// The automatic mode stops a run when its game leaves play, possibly between a pair's two
// clicks. The next game's run must not make that pair's second click on the new deal: it
// would select a tile of a board not read yet.
TEST(ClearingRun, AGameThatLeftPlayMidPairLeavesNoClickForTheNextDeal) {
  Desk d;
  d.os.processes = std::vector<ProcessEntry>{{4321, "kyodaiRPG.exe"}};
  const auto showPlaying = [&d](bool playing) {
    Picture& p = d.GamePicture();
    if (playing) {
      fake::PaintReference(p, kPlayingRegion1, kPlayingReference1);
      fake::PaintReference(p, kPlayingRegion2, kPlayingReference2);
    } else {
      p.Fill(kPlayingRegion1.x, kPlayingRegion1.y, kPlayingRegion1.width, kPlayingRegion1.height,
             kBackground);
      p.Fill(kPlayingRegion2.x, kPlayingRegion2.y, kPlayingRegion2.width, kPlayingRegion2.height,
             kBackground);
    }
  };
  d.AddGame(PairRows(3));
  showPlaying(true);
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.window.OnPaceTyped("15");  // two clicks of a pair on two ticks
  // The game leaves play after its fifth pair; the next deal is there 400 ms later.
  std::int64_t newDealMs = -1;
  int readsAtNewDeal = 0;
  int removed = 0;
  d.onPairRemoved = [&] {
    if (++removed != 5) return;
    showPlaying(false);
    d.clock.ScheduleAt((d.clock.NowMs() + 400) * 1000, [&] {
      Picture& p = d.GamePicture();
      p = BoardPicture(PairRows(3));
      d.kinds.clear();
      for (const Tile& t : PairRows(3)) d.kinds[CellIndex(t.position)] = t.kind;
      d.selected.reset();
      showPlaying(true);
      newDealMs = d.clock.NowMs();
      readsAtNewDeal = d.os.snapshotCount;
    });
    d.clock.ScheduleAt((d.clock.NowMs() + 1000) * 1000, [&] { d.os.RequestShutdown(); });
  };
  bool halfPairAtStop = false;
  std::vector<std::pair<std::int64_t, int>> clicks;  // (ms, board reads so far)
  const auto game = d.os.onButtons;
  d.os.onButtons = [&](const InputEvent& e) {
    if (!e.flags.empty() && e.flags[0] == mouse_flag::kLeftDown)
      clicks.emplace_back(d.clock.NowMs(), d.os.snapshotCount);
    game(e);
  };
  d.window.SetViewObserver([&](Control c, Change what) {
    if (c == Control::时钟1 && what == Change::kPeriod && d.controls.Period(c) == 0 &&
        newDealMs < 0 && removed >= 5)
      halfPairAtStop = d.selected.has_value();
  });
  d.state->run.SetAutoModeOn(true);
  AutoPlayLoop(d.os, d.state->game, d.controls, d.window);
  ASSERT_TRUE(halfPairAtStop) << "the run stopped between a pair's clicks";
  ASSERT_GE(newDealMs, 0);
  const auto first = std::find_if(clicks.begin(), clicks.end(),
                                  [&](const auto& click) { return click.first >= newDealMs; });
  ASSERT_NE(first, clicks.end()) << "the new deal was played";
  EXPECT_GT(first->second, readsAtNewDeal) << "a click before the new deal was read";
  EXPECT_EQ(d.refusedPairs, 0);
}

// How a game says nothing about a pair, each met by F4 runs and automatic-mode runs, with the
// game answering at once or 40 ms late (then several pairs are in flight when it starts).
enum class Silence {
  kLostLastSecond,  // the last pair's second click is lost: its first tile stays selected
  kLostLastFirst,   // the last pair's first click is lost: its second click selects instead
  kLostInFlight,    // a click among the pairs in flight
  kSilentFinish,    // a taken pair stays as it was for 150 ms, clicks meanwhile ignored
  kDark,            // the window shows black for 3 s after the fifth pair, and takes no click
  kDarkMidPause,    // the same 3 ms after the fifth pair: between the run's look and its clicks
  kDeaf,            // no click ever reaches the game
};

struct SilenceRun {
  bool ended = false;            // "1", or a caption that stops the run
  std::string captionInTheDark;  // the caption half a second into the dark
};

SilenceRun RunInSilence(Desk& d, Silence silence, bool automatic) {
  const std::vector<Tile> tiles = PairRows(3);  // 27 pairs, 54 clicks
  d.showSelection = true;
  switch (silence) {
    case Silence::kLostLastSecond:
      d.lostClicks = {54};
      break;
    case Silence::kLostLastFirst:
      d.lostClicks = {53};
      break;
    case Silence::kLostInFlight:
      d.lostClicks = {14};
      break;
    case Silence::kSilentFinish:
      d.silentMs = 150;
      break;
    case Silence::kDark: {
      int removed = 0;
      d.onPairRemoved = [&d, removed]() mutable {
        if (++removed == 5) d.GoDark(3000);
      };
      break;
    }
    case Silence::kDarkMidPause: {
      int removed = 0;
      d.onPairRemoved = [&d, removed]() mutable {
        if (++removed == 5) d.darkDueMs = d.clock.NowMs() + 3;
      };
      break;
    }
    case Silence::kDeaf:
      d.deaf = true;
      break;
  }
  d.AddGame(tiles);
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  if (automatic) d.state->run.SetAutoModeOn(true);
  d.window.SetInstantPace();
  d.PressF4();
  SilenceRun run;
  for (int ms = 0; ms < 30000; ++ms) {
    d.clock.AdvanceMs(1);
    if (d.darkFromMs >= 0 && d.clock.NowMs() == d.darkFromMs + 500)
      run.captionInTheDark = d.controls.StatusCaption();
    const std::string caption = d.controls.StatusCaption();
    if (caption == "1" || d.controls.Period(Control::时钟1) == 0) {
      run.ended = true;
      break;
    }
  }
  return run;
}

TEST(ClearingRun, WhenTheGameSaysNothingTheRunStaysRightAndClearsTheBoard) {
  const struct {
    const char* name;
    Silence silence;
  } kinds[] = {
      {"last pair's second click lost", Silence::kLostLastSecond},
      {"last pair's first click lost", Silence::kLostLastFirst},
      {"a click lost in flight", Silence::kLostInFlight},
      {"a silent finish", Silence::kSilentFinish},
      {"a dark screen", Silence::kDark},
      {"a dark screen between a look and the clicks", Silence::kDarkMidPause},
      {"a deaf game", Silence::kDeaf},
  };
  for (const auto& kind : kinds) {
    for (const bool automatic : {false, true}) {
      for (const int delayMs : {0, 40}) {
        SCOPED_TRACE(testing::Message() << kind.name << (automatic ? ", automatic" : ", F4")
                                        << ", answers after " << delayMs << " ms");
        Desk d;
        d.removalDelayMs = delayMs;
        const SilenceRun run = RunInSilence(d, kind.silence, automatic);
        ASSERT_TRUE(run.ended);
        if (kind.silence == Silence::kDeaf) {
          // At most three pairs, then the caption says why and what to do.
          EXPECT_LE(PressTimes(d).size(), 6u);
          EXPECT_EQ(d.controls.StatusCaption(), kCaptionGameTakesNoInput);
          EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
          continue;
        }
        EXPECT_EQ(d.controls.StatusCaption(), "1");
        EXPECT_TRUE(d.kinds.empty()) << d.kinds.size() << " tiles left";
        EXPECT_EQ(d.takenAtMs.size(), 27u);
        EXPECT_LE(d.refusedPairs, static_cast<int>(d.lostClicks.size()));
        EXPECT_LE(d.noTileClicks, static_cast<int>(d.lostClicks.size()));
        if (kind.silence == Silence::kSilentFinish) {
          // Learnt within the first pairs: from then on each pair waits for the one before.
          EXPECT_LE(d.ignoredClicks, 5);
          EXPECT_LE(TakenOverMs(d), 26 * (150 + delayMs) * 12 / 10);
        }
        if (kind.silence == Silence::kDark || kind.silence == Silence::kDarkMidPause) {
          EXPECT_EQ(run.captionInTheDark, kCaptionGameOutOfView);
          // At most the first click that went with the pair the dark came with: the pair
          // clicked last is looked at again just before the next clicks.
          EXPECT_LE(d.darkClicks, 1);
          EXPECT_EQ(d.refusedPairs + d.noTileClicks, 0);
          // Cleared by itself once the game showed again.
          EXPECT_LE(d.takenAtMs.back(), d.darkFromMs + d.darkMs + 3000);
        }
      }
    }
  }
}

// A game run as administrator takes none of this program's input: nothing is clicked, and the
// caption says what to do.
TEST(ClearingRun, AGameOfAHigherIntegrityLevelIsNeverClicked) {
  Desk d;
  d.AddGame(PairRows(1));
  d.os.Window(d.game).integrity = PeerIntegrity::kHigher;
  d.window.OnCreated();
  d.window.SetInstantPace();
  d.PressF4();
  d.clock.AdvanceMs(2000);
  EXPECT_TRUE(PressTimes(d).empty());
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionGameElevated);
  EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
}

// A read of a window that shows nothing (a screen locked before F4) gives no tiles and no "1":
// the run waits for the game and clears it once it shows.
TEST(ClearingRun, AStartOnADarkScreenWaitsForTheGame) {
  Desk d;
  d.showSelection = true;
  d.AddGame(PairRows(1));
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.window.SetInstantPace();
  d.GoDark(1000);
  d.PressF4();
  d.clock.AdvanceMs(500);
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionGameOutOfView);
  EXPECT_TRUE(PressTimes(d).empty());
  for (int ms = 0; ms < 3000 && d.controls.StatusCaption() != "1"; ++ms) d.clock.AdvanceMs(1);
  EXPECT_TRUE(d.kinds.empty());
  EXPECT_EQ(d.darkClicks, 0);
  EXPECT_GE(d.takenAtMs.front(), d.darkFromMs + d.darkMs);
}

// A full 26-kind deal that the first-pair order strands and a plan clears.
constexpr std::uint64_t kStrandedDeal = 4;

BoardGrid DealGrid(std::uint64_t seed) {
  const practice::Board deal = practice::RandomBoard(seed, practice::kFullPairs, 26);
  BoardGrid grid;
  for (int i = 0; i < kCellCount; ++i) grid.cells[i].kind = deal.kinds[i];
  return grid;
}

std::vector<Tile> TilesOf(const BoardGrid& grid) {
  std::vector<Tile> tiles;
  for (int index = 1; index <= kCellCount; ++index)
    if (grid.At(index).kind != 0) tiles.push_back({CellPosOf(index), grid.At(index).kind});
  return tiles;
}

using ClickList = std::vector<std::pair<CellPos, CellPos>>;

ClickList FirstPairOrder(BoardGrid grid) {
  ClickList pairs;
  while (const std::optional<TilePair> p = FindFirstPair(grid).pair) {
    pairs.emplace_back(p->first, p->second);
    grid.At(p->first).kind = grid.At(p->second).kind = 0;
  }
  return pairs;
}

ClickList Clicks(const std::vector<TilePair>& plan) {
  ClickList pairs;
  for (const TilePair& p : plan) pairs.emplace_back(p.first, p.second);
  return pairs;
}

// A run on the deal with the pace at 1 ms and no re-press, until "1" or the limit.
void RunDeal(Desk& d, const BoardGrid& grid, int limitMs = 5000) {
  d.AddGame(TilesOf(grid));
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.window.SetInstantPace();
  d.PressF4();
  for (int ms = 0; ms < limitMs && d.controls.StatusCaption() != "1"; ++ms) d.clock.AdvanceMs(1);
}

TEST(PlannedRun, ClearsWithThePlanTheBoardTheFirstPairOrderStrands) {
  const BoardGrid grid = DealGrid(kStrandedDeal);
  const ClickList firstPairs = FirstPairOrder(grid);
  ASSERT_LT(firstPairs.size(), 104u);
  const BoardPlan plan = PlanBoard(grid);
  ASSERT_TRUE(plan.complete);
  for (bool planning : {false, true}) {
    SCOPED_TRACE(planning);
    Desk d;
    EXPECT_FALSE(d.window.PlansBoards());  // off at start
    if (planning) {
      EXPECT_TRUE(d.window.TogglePlanBoards());
    }
    RunDeal(d, grid);
    EXPECT_EQ(d.controls.StatusCaption(), "1");
    if (planning) {
      EXPECT_EQ(ClickedPairs(d), Clicks(plan.pairs));
      EXPECT_TRUE(d.kinds.empty()) << d.kinds.size() << " tiles left";
      // F4's read, planned once: an empty model needs no fresh read before "1".
      EXPECT_EQ(d.planning.requests.size(), 1u);
    } else {
      // Off: today's order exactly, and nothing planned.
      EXPECT_EQ(ClickedPairs(d), firstPairs);
      EXPECT_EQ(d.kinds.size(), 208 - 2 * firstPairs.size());
      EXPECT_TRUE(d.planning.requests.empty());
    }
  }
}

TEST(PlannedRun, WaitsForThePlanAtMostItsTimeThenGoesOnInTheFirstPairOrder) {
  const BoardGrid grid = DealGrid(kStrandedDeal);
  Desk d;
  d.window.TogglePlanBoards();
  d.planning.held = true;
  d.AddGame(TilesOf(grid));
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.window.SetInstantPace();
  d.PressF4();
  d.clock.AdvanceMs(kPlanWaitMs - 2);
  EXPECT_TRUE(ClickedPairs(d).empty());
  d.clock.AdvanceMs(13);  // the pair's second click 10 ms after its first
  const ClickList firstPairs = FirstPairOrder(grid);
  ASSERT_FALSE(ClickedPairs(d).empty());
  EXPECT_EQ(ClickedPairs(d)[0], firstPairs[0]);
  // A plan coming after that is not used: the run stays in the first-pair order.
  d.planning.held = false;
  for (int ms = 0; ms < 5000 && d.controls.StatusCaption() != "1"; ++ms) d.clock.AdvanceMs(1);
  const ClickList clicked = ClickedPairs(d);
  ASSERT_GE(clicked.size(), firstPairs.size());
  EXPECT_EQ(ClickList(clicked.begin(), clicked.begin() + firstPairs.size()), firstPairs);
}

TEST(PlannedRun, ABoardThatDiffersFromThePlanIsPlannedAgain) {
  const BoardGrid grid = DealGrid(kStrandedDeal);
  {
    SCOPED_TRACE("a lost click");
    Desk d;
    d.window.TogglePlanBoards();
    d.lostClicks = {3};
    RunDeal(d, grid);
    // After the grace the board is read again and that board planned: still cleared. The
    // read has the lost pair's tiles, and lacks those of the pairs clicked ahead meanwhile.
    EXPECT_TRUE(d.kinds.empty()) << d.kinds.size() << " tiles left";
    ASSERT_GE(d.planning.requests.size(), 2u);
    const TilePair lostPair = PlanBoard(grid).pairs[1];
    EXPECT_NE(d.planning.requests[1].At(lostPair.first).kind, 0);
    EXPECT_NE(d.planning.requests[1].At(lostPair.second).kind, 0);
    EXPECT_LT(TilesLeft(d.planning.requests[1]), 206);
  }
  {
    SCOPED_TRACE("a plan that does not fit the model");
    Desk d;
    d.window.TogglePlanBoards();
    BoardPlan wrong;
    wrong.pairs = {TilePair{CellPos{1, 1}, CellPos{19, 11}}};  // not a linkable pair here
    ASSERT_FALSE(grid.At(CellPos{1, 1}).kind == grid.At(CellPos{19, 11}).kind &&
                 TestLink(grid, CellPos{1, 1}, CellPos{19, 11}));
    d.planning.given = wrong;
    RunDeal(d, grid);
    EXPECT_TRUE(d.kinds.empty()) << d.kinds.size() << " tiles left";
    ASSERT_GE(d.planning.requests.size(), 2u);
    EXPECT_EQ(TilesLeft(d.planning.requests[1]), 208);  // the model, planned again
    EXPECT_EQ(ClickedPairs(d), Clicks(PlanBoard(grid).pairs));
  }
}

TEST(ControlWindow, RandomPaceRewritesTheClearingPeriodEvery600Ms) {
  Desk d;
  d.AddGame(PairRows(2));
  d.window.OnCreated();
  d.window.OnCheckBoxClicked(Control::选择框3);
  ASSERT_TRUE(d.controls.Checked(Control::选择框3));
  d.PressF4();  // at 0, period 1000

  // Microsoft's rand() from seed 1: the sequence the periods must follow.
  const std::int32_t r[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  std::vector<std::int64_t> clearedAt;
  int left = TilesLeft(d.state->grid);
  while (d.clock.NowMs() < 6600) {
    const std::int64_t at = d.clock.NowMs() + 1;  // a tick may run the clock on (its sleep)
    d.clock.AdvanceMs(1);
    if (TilesLeft(d.state->grid) != left) {
      clearedAt.push_back(at);
      left = TilesLeft(d.state->grid);
    }
  }
  std::vector<std::pair<std::int64_t, std::int32_t>> expectedWrites{{0, 1000}};
  std::vector<std::int64_t> expectedClears;
  for (int i = 0; i < 10; ++i) {
    const std::int64_t at = 600 * (i + 1);
    const std::int32_t period = 300 + r[i] % 201;
    expectedWrites.emplace_back(at, period);
    // Each rewrite restarts the countdown, so the tick comes one new period after it.
    expectedClears.push_back(at + period);
  }
  expectedWrites.resize(11);
  d.periodWrites.resize(std::min<std::size_t>(d.periodWrites.size(), 11));
  EXPECT_EQ(d.periodWrites, expectedWrites);
  clearedAt.resize(std::min<std::size_t>(clearedAt.size(), 10));
  EXPECT_EQ(clearedAt, expectedClears);
}

TEST(ControlWindow, RandomPaceOnlyUnderTheStartedCaptionWithTheBoxChecked) {
  Desk d;
  d.AddGame(PairRows(1));
  d.window.OnCreated();
  d.PressF4();
  d.clock.AdvanceMs(1800);  // box unchecked: the pace stays
  EXPECT_EQ(d.periodWrites.size(), 1u);

  d.window.OnCheckBoxClicked(Control::选择框3);
  d.clock.AdvanceMs(600);
  EXPECT_EQ(d.controls.Period(Control::时钟1), 300 + 41);
  // A run stopped without a caption of its own (as the automatic mode stops it at the end of a
  // game, 按钮7 here) stays stopped under the stale started caption.
  d.window.ToggleTestTimer();
  EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
  d.clock.AdvanceMs(1200);
  EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
  EXPECT_EQ(d.controls.StatusCaption(), kCaptionRunStarted);
  // Nor does 按钮7's timer alone take the random pace.
  d.window.ToggleTestTimer();
  d.clock.AdvanceMs(1200);
  EXPECT_EQ(d.controls.Period(Control::时钟1), 1000);
  d.window.ToggleTestTimer();

  // A run whose tick found no pair ("1") goes on without rewrites.
  d.os.Window(d.game).picture = BoardPicture({{{1, 1}, 7}});
  d.PressF4();
  ASSERT_EQ(d.controls.StatusCaption(), kCaptionRunStarted);
  for (int ms = 0; ms < 2000 && d.controls.StatusCaption() != "1"; ++ms) d.clock.AdvanceMs(1);
  ASSERT_EQ(d.controls.StatusCaption(), "1");
  const std::size_t writes = d.periodWrites.size();
  d.clock.AdvanceMs(1200);
  EXPECT_EQ(d.periodWrites.size(), writes);
  EXPECT_GT(d.controls.Period(Control::时钟1), 0);
}

TEST(ControlWindow, EveryWindowStartsTheRandomSequenceAfresh) {
  for (int run = 0; run < 2; ++run) {
    Desk d;
    d.AddGame(PairRows(1));
    d.window.OnCreated();
    d.window.OnCheckBoxClicked(Control::选择框3);
    d.PressF4();
    d.clock.AdvanceMs(600);
    EXPECT_EQ(d.controls.Period(Control::时钟1), 341) << run;
  }
}

TEST(ControlWindow, TestButtonTogglesOnlyTheClearingTimer) {
  Desk d;
  for (std::int32_t expected : {1000, 0, 1000, 0}) {
    d.window.ToggleTestTimer();
    EXPECT_EQ(d.controls.Period(Control::时钟1), expected);
    EXPECT_EQ(d.loop.Period(TimerId(Control::时钟1)), expected);
    EXPECT_EQ(d.controls.StatusCaption(), "澜犀连连看");
    EXPECT_TRUE(d.PaceControlsEnabled(true));
  }
}

TEST(ControlWindow, CheckBoxesToggleAndOnlyCheckingTheRandomPaceWarns) {
  Desk d;
  d.window.OnCheckBoxClicked(Control::选择框3);
  ASSERT_EQ(d.services.boxes.size(), 1u);
  EXPECT_EQ(d.services.boxes[0].text, "此功能开启后会随机消除速度，但不赞成你开启本功能！");
  EXPECT_EQ(d.services.boxes[0].title, "信息：");
  EXPECT_EQ(d.services.boxes[0].style, 0x40u | 0x2000u);
  d.window.OnCheckBoxClicked(Control::选择框3);
  EXPECT_FALSE(d.controls.Checked(Control::选择框3));
  EXPECT_EQ(d.services.boxes.size(), 1u);

  d.window.OnCheckBoxClicked(Control::选择框1);
  d.window.OnCheckBoxClicked(Control::选择框2);
  EXPECT_TRUE(d.controls.Checked(Control::选择框1));
  EXPECT_FALSE(d.controls.Checked(Control::选择框2));
  d.window.OnCheckBoxClicked(Control::按钮3);  // not a check box
  EXPECT_FALSE(d.controls.Checked(Control::按钮3));
  EXPECT_EQ(d.services.boxes.size(), 1u);
}

TEST(ControlWindow, HiddenButtonsCaptureAndAnalyseOneStepAtATime) {
  Desk d;
  const WindowHandle game = d.AddGame(PairRows(1));
  d.window.CaptureBoardButton();
  EXPECT_EQ(d.os.snapshotCount, 1);
  EXPECT_EQ(d.state->game.Window(), game);
  EXPECT_EQ(TilesLeft(d.state->grid), 0);  // not analysed yet
  d.window.AnalyseBoardButton();
  EXPECT_EQ(TilesLeft(d.state->grid), 18);
  EXPECT_EQ(d.os.snapshotCount, 1);
}

// The presses posted to the game's window since `from`.
std::vector<ScreenPoint> PostedPresses(const Desk& d, std::size_t from = 0) {
  std::vector<ScreenPoint> points;
  for (std::size_t i = from; i < d.os.input.size(); ++i) {
    const InputEvent& e = d.os.input[i];
    if (e.kind == InputEvent::kPosted && e.window == d.game && e.flags[0] == mouse_flag::kLeftDown)
      points.push_back(e.point);
  }
  return points;
}

// Another program over the first two columns of rows 1..2: their click points and samples.
constexpr ScreenRect kCover{Desk::kGameRect.left, Desk::kGameRect.top + 180,
                            Desk::kGameRect.left + 70, Desk::kGameRect.top + 250};

TEST(BackgroundMode, ClearsACoveredBoardWithPostedClicksWhileTheUserHasTheMouse) {
  Desk d;
  d.AddGame(PairRows(3));
  d.os.AddWindow({"other", kCover, {}, {}});
  AddControlWindow(d, {50, 50, 485, 314});  // over the board's top left
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  EXPECT_TRUE(d.window.ToggleBackgroundMode());
  d.PressF4();
  ASSERT_EQ(d.controls.StatusCaption(), kCaptionRunStarted);
  d.clock.AdvanceMs(2500);
  d.window.OnUserMouseInput(HandSeen{});  // the user works meanwhile: the mouse is theirs
  d.clock.AdvanceMs(60000);

  EXPECT_FALSE(d.window.UserTookOver());
  EXPECT_TRUE(d.kinds.empty());  // the pairs under the other windows too
  EXPECT_EQ(PostedPresses(d).size(), 2u * 27);
  EXPECT_EQ(MouseInputSince(d, 0), 0u);
  EXPECT_TRUE(d.services.moves.empty());  // nothing had to step aside
  EXPECT_EQ(d.os.snapshotCount, 0);       // every read printed, none from the screen
  EXPECT_EQ(d.controls.Text(Control::状态条1), "");
}

TEST(BackgroundMode, TheClickModeLabelFollowsTheOptionAtOnce) {
  Desk d;
  std::vector<std::string> shown;  // 透明标签1 as the view is told of it
  d.window.SetViewObserver([&](Control c, Change what) {
    if (c == Control::透明标签1 && what == Change::kText)
      shown.push_back(d.controls.Text(Control::透明标签1));
  });
  EXPECT_EQ(d.controls.Text(Control::透明标签1), kClicksByMouseLabel);
  EXPECT_TRUE(d.window.ToggleBackgroundMode());
  EXPECT_FALSE(d.window.ToggleBackgroundMode());
  EXPECT_EQ(shown, (std::vector<std::string>{std::string(kClicksInBackgroundLabel),
                                             std::string(kClicksByMouseLabel)}));
  EXPECT_TRUE(d.window.TogglePlanBoards());
  EXPECT_EQ(d.controls.Text(Control::透明标签1), kClicksByMouseLabel);  // only the mode counts
  EXPECT_TRUE(d.window.Options().planBoards);
  EXPECT_FALSE(d.window.Options().backgroundMode);
}

TEST(BackgroundMode, AModeGivenAtStartUpIsWhatTheLabelSaysFromTheStart) {
  FakeClock clock;
  FakeOs os{clock};
  FakeEventLoop loop{clock};
  FakeServices services{clock};
  std::unique_ptr<ProgramState> state = InitSharedState();
  state->game.SetBackgroundMode(true);  // lanxi.exe --background
  ControlWindow window{*state, os, loop, services};
  EXPECT_EQ(state->controls.Text(Control::透明标签1), kClicksInBackgroundLabel);
  EXPECT_TRUE(window.Options().backgroundMode);
  EXPECT_EQ(state->controls.Text(Control::编辑框3), kChangeLog);
}

TEST(BackgroundMode, APrintThatShowsNothingSendsTheReadsToTheScreenAndTheStatusBarSaysSoOnce) {
  Desk d;
  d.AddGame(PairRows(3));
  d.os.Window(d.game).printed = Picture(640, 600, 0);  // all black, as under Wine
  d.os.AddWindow({"other", kCover, {}, {}});
  AddControlWindow(d, {50, 50, 485, 314});
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.window.ToggleBackgroundMode();
  d.PressF4();
  EXPECT_EQ(d.controls.Text(Control::状态条1), kStatusScreenRead);
  EXPECT_EQ(d.services.moves.size(), 1u);  // read from the screen: the window steps aside
  d.clock.AdvanceMs(60000);

  // Read from the screen, the places under the other program are unknown and left alone; the
  // clicks are posted all the same.
  EXPECT_EQ(d.kinds.size(), 4u);
  for (const ScreenPoint& p : PostedPresses(d))
    EXPECT_FALSE(Inside(p, kCover)) << p.x << "," << p.y;
  EXPECT_EQ(PostedPresses(d).size(), 2u * 25);
  EXPECT_EQ(MouseInputSince(d, 0), 0u);

  d.controls.SetText(Control::状态条1, "");
  d.PressF4();
  d.PressF4();
  EXPECT_EQ(d.controls.Text(Control::状态条1), "");  // said once
  // Switched off, a later switch on says it again.
  EXPECT_FALSE(d.window.ToggleBackgroundMode());
  d.window.ToggleBackgroundMode();
  d.PressF4();
  EXPECT_EQ(d.controls.Text(Control::状态条1), kStatusScreenRead);
}

TEST(BackgroundMode, AGameThatIgnoresPostedClicksStopsTheRunWithItsCaptionAndNothingMore) {
  Desk d;
  d.AddGame(PairRows(2));
  d.gameTakesPostedClicks = false;
  d.window.OnCreated();  // 防止断链 checked: it must not start the run again either
  d.window.ToggleBackgroundMode();
  d.PressF4();
  d.clock.AdvanceMs(30000);

  EXPECT_EQ(d.controls.StatusCaption(), kCaptionPostedIgnored);
  EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
  EXPECT_TRUE(d.PaceControlsEnabled(true));
  EXPECT_EQ(PostedPresses(d).size(), 2u);  // the first pair's
  EXPECT_EQ(MouseInputSince(d, 0), 0u);
  EXPECT_EQ(d.KeyDowns(), 1);                 // the user's F4 alone
  EXPECT_EQ(d.window.OwnTogglesPosted(), 0);  // nor any toggle of its own
  EXPECT_EQ(d.kinds.size(), 36u);
}

TEST(BackgroundMode, SwitchedOnDuringARunItTakesEffectAtTheNextReadOfTheBoard) {
  Desk d;
  d.AddGame(PairRows(3));
  d.lostClicks = {3};  // the second pair's first click: the pair outstays its grace
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.PressF4();
  d.clock.AdvanceMs(1500);
  d.window.ToggleBackgroundMode();
  d.clock.AdvanceMs(60000);

  // Pairs one to three through the system's input, from the board model read at the start
  // (the third clicked ahead while the second was unanswered; the game refused its first
  // click, which met the second pair's selected tile, and took it with its second); the rest,
  // and the second again, posted after the read that the unanswered pair brought.
  EXPECT_EQ(ButtonPoints(d.os).size(), 6u);
  std::size_t lastSent = 0;
  for (std::size_t i = 0; i < d.os.input.size(); ++i)
    if (d.os.input[i].kind == InputEvent::kButtons) lastSent = i;
  EXPECT_EQ(PostedPresses(d, lastSent).size(), 2u * 25);
  EXPECT_TRUE(d.kinds.empty());
}

TEST(SharedState, EndOfRunReleasesAfterTheWorkersHaveEnded) {
  Desk d;
  d.AddGame(PairRows(1));
  d.window.OnCreated();
  d.PressF4();
  ProgramState& s = *d.state;
  ASSERT_FALSE(s.grid.At(1).sample.empty());
  ASSERT_FALSE(s.grid.emptyReference.empty());
  ASSERT_FALSE(s.captureBitmap.Empty());

  bool workersEnded = false;
  EndProgramRun(s, d.os, [&] {
    // Waits in progress are told to end before the workers are waited for, and the state is
    // still whole while they wind down.
    EXPECT_TRUE(d.os.ShutdownRequested());
    EXPECT_FALSE(s.grid.At(1).sample.empty());
    EXPECT_EQ(s.game.Rect(), Desk::kGameRect);
    workersEnded = true;
  });
  EXPECT_TRUE(workersEnded);
  for (const BoardCell& cell : s.grid.cells) EXPECT_TRUE(cell.sample.empty());
  EXPECT_TRUE(s.grid.emptyReference.empty());
  EXPECT_TRUE(s.captureBitmap.Empty());
  EXPECT_EQ(s.game.Rect(), ScreenRect{});
}

TEST(SharedState, EveryRunStartsFromTheSameState) {
  auto s = InitSharedState();
  EXPECT_EQ(s->grid.kindCounter, 0);
  EXPECT_TRUE(s->grid.emptyReference.empty());
  for (const BoardCell& cell : s->grid.cells) {
    EXPECT_EQ(cell.kind, 0);
    EXPECT_TRUE(cell.sample.empty());
  }
  EXPECT_EQ(s->game.Rect(), ScreenRect{});
  EXPECT_EQ(s->game.Window(), 0u);
  EXPECT_EQ(s->game.NoPairCount(), 0);
  EXPECT_TRUE(s->captureBitmap.Empty());
  EXPECT_EQ(s->controls.StatusCaption(), "澜犀连连看");
}

TEST(ControlWindow, TheDiagnosisCountsWhatTheRunsDidAndTheStatusBarSaysWhereItIs) {
  Desk d;
  d.AddGame(PairRows(2));
  const ScreenRect place{900, 50, 1235, 314};
  AddControlWindow(d, place);
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.PressF4();
  d.clock.AdvanceMs(1000);
  ASSERT_EQ(ButtonPoints(d.os).size(), 2u);  // one pair
  d.PressF4();                               // stopped
  d.os.acceptedButtonEvents = 0;
  d.PressF4();  // started again, and its first click refused
  d.clock.AdvanceMs(3000);
  ASSERT_EQ(d.controls.StatusCaption(), "点击被系统拦截");

  d.services.diagnosisFolder = "C:\\Users\\p\\Desktop\\澜犀诊断-20261217-090503";
  d.window.SaveDiagnosis("9.9.9");
  ASSERT_EQ(d.services.diagnoses.size(), 1u);
  const DiagnosisFacts& facts = d.services.diagnoses[0];
  EXPECT_EQ(facts.programVersion, "9.9.9");
  EXPECT_EQ(facts.controlWindow, std::optional(place));
  EXPECT_EQ(facts.counts.runs, 2);
  EXPECT_EQ(facts.counts.pairs, 1);
  EXPECT_EQ(facts.counts.f4Reads, 3);
  EXPECT_EQ(facts.counts.boardReads, 3);
  EXPECT_EQ(facts.counts.blockedClicks, 1);
  EXPECT_EQ(facts.counts.reshuffles, 0);
  std::vector<std::string> captions;
  for (const CaptionEntry& c : facts.captions) captions.push_back(c.text);
  EXPECT_EQ(captions, (std::vector<std::string>{
                          std::string(kCaptionRunStarted), std::string(kCaptionRunStopped),
                          std::string(kCaptionRunStarted), "点击被系统拦截"}));
  EXPECT_EQ(d.controls.Text(Control::状态条1),
            "诊断已保存：C:\\Users\\p\\Desktop\\澜犀诊断-20261217-090503");
  // The caption is the runs' own: the re-press and the automatic mode compare it.
  EXPECT_EQ(d.controls.StatusCaption(), "点击被系统拦截");

  d.services.diagnosisFolder.clear();
  d.window.SaveDiagnosis("9.9.9");
  EXPECT_EQ(d.controls.Text(Control::状态条1), "诊断信息无法保存");
}

TEST(ControlWindow, InHintModeF4ShowsTheNextPairAndNothingIsEverClicked) {
  Desk d;
  d.AddGame({{{1, 1}, 7}, {{2, 1}, 7}, {{4, 2}, 9}, {{19, 11}, 9}});
  d.window.OnCreated();
  d.PressF4();  // a run that goes stops when the option comes on
  ASSERT_GT(d.controls.Period(Control::时钟1), 0);
  EXPECT_TRUE(d.window.ToggleHintOnly());
  EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
  const std::size_t from = d.os.input.size();

  d.PressF4();
  EXPECT_TRUE(d.window.hint().MarksShown());
  ASSERT_TRUE(d.window.hint().Marked().has_value());
  EXPECT_EQ(d.window.hint().Marked()->first, (CellPos{1, 1}));
  EXPECT_EQ(d.window.hint().Marked()->second, (CellPos{2, 1}));
  d.window.ToggleAutoPlay();
  EXPECT_EQ(d.controls.Text(Control::状态条1), kStatusNoAutoPlayInHint);
  d.clock.AdvanceMs(5000);  // 防止断链's re-press and the automatic mode start nothing
  EXPECT_EQ(d.controls.Period(Control::时钟1), 0);
  EXPECT_TRUE(ButtonPoints(d.os, from).empty());
  EXPECT_EQ(d.window.OwnTogglesPosted(), 0);

  d.PressF4();
  EXPECT_FALSE(d.window.hint().MarksShown());
  d.PressF4();
  EXPECT_TRUE(d.window.hint().MarksShown());
  // Off again: the marks go and F4 starts runs as before.
  EXPECT_FALSE(d.window.ToggleHintOnly());
  EXPECT_FALSE(d.window.hint().On());
  EXPECT_FALSE(d.os.overlay.shown);
  d.PressF4();
  EXPECT_GT(d.controls.Period(Control::时钟1), 0);
}

// The flight recorder's events as timeline lines (name and fields), of the kinds whose names
// begin with one of `names` (all when none), with their times in ms.
struct Recorded {
  std::int64_t ms = 0;
  std::string line;
};
std::vector<Recorded> Timeline(const Desk& d, std::vector<std::string> names = {}) {
  std::vector<Recorded> lines;
  for (const FlightEvent& e : d.state->game.recorder.Span().events) {
    const std::string line = FlightLine(e);
    bool wanted = names.empty();
    for (const std::string& n : names) wanted |= line.rfind(n + "\t", 0) == 0;
    if (wanted) lines.push_back({e.atUs / 1000, line});
  }
  return lines;
}

std::string Cell(CellPos p) { return "c" + std::to_string(p.column) + "r" + std::to_string(p.row); }

// The first line at or after `from` that begins with `prefix`; lines.size() when none.
std::size_t Find(const std::vector<Recorded>& lines, const std::string& prefix,
                 std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].line.rfind(prefix, 0) == 0) return i;
  return lines.size();
}

// A lost click: the click lines are the clicks the game was sent, in order, at their times;
// the pair whose click was lost outstays its grace, the board is read again, and that pair is
// clicked again after the read.
TEST(FlightRecorder, ALostClickShowsAsClicksThenAnOutstayedPairAReadAndThePairAgain) {
  Desk d;
  d.lostClicks = {7};  // pair 4's first click
  d.AddGame(PairRows(1));
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.window.SetInstantPace();
  d.PressF4();
  d.clock.AdvanceMs(100 + kFirstGraceMs);
  ASSERT_TRUE(d.kinds.empty());

  const std::vector<Recorded> clicks = Timeline(d, {"click"});
  std::vector<std::pair<std::int64_t, ScreenPoint>> sent;
  for (const InputEvent& e : d.os.input)
    if (e.kind == InputEvent::kButtons) sent.emplace_back(e.atMicros / 1000, e.point);
  ASSERT_EQ(clicks.size(), sent.size());
  const ScreenRect& r = Desk::kGameRect;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const auto [ms, p] = sent[i];
    const CellPos cell{(p.x - r.left + 2) / 31, (p.y - r.top - 163) / 34};
    const std::string which = i % 2 == 0 ? "first" : "second";
    EXPECT_EQ(clicks[i].line, "click\t" + which + "\t" + std::to_string(p.x) + "," +
                                  std::to_string(p.y) + "\t" + Cell(cell) + "\tSendInput")
        << i;
    EXPECT_EQ(clicks[i].ms, ms) << i;
  }

  const std::vector<Recorded> lines = Timeline(d);
  const std::size_t started = Find(lines, "run\tstart\tF4");
  const std::size_t learnt = Find(lines, "learnt\tinstant");
  const std::size_t outstayed = Find(lines, "look\tc7r1\tc8r1\toutstayed");
  const std::size_t read = Find(lines, "read\toutstayed\t", outstayed);
  const std::size_t again = Find(lines, "click\tfirst\t", read);
  EXPECT_LT(Find(lines, "read\tF4\t18 tiles\t9 kinds\t"), started);
  EXPECT_LT(started, learnt);
  EXPECT_LT(learnt, outstayed);
  ASSERT_LT(outstayed, read);
  ASSERT_LT(read, again);
  EXPECT_NE(lines[again].line.find("\tc7r1\t"), std::string::npos) << lines[again].line;
  EXPECT_GE(lines[outstayed].ms - clicks[6].ms, kMinGraceMs);  // the lost click's
  // Every pair clicked in the run's first burst but the lost one was answered before.
  EXPECT_EQ(Find(lines, "look\tc9r1\tc10r1\ttaken"), Find(lines, "look\tc9r1\tc10r1"));
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_LE(lines[i - 1].ms, lines[i].ms);
}

// A game that ignores clicks while it draws a link: the run sees the pair ignored, learns it,
// and each pair is then taken (linked) and gone before the next.
TEST(FlightRecorder, AGameThatIgnoresClicksWhileDrawingShowsTheIgnoredPairAndWhatTheRunLearnt) {
  Desk d;
  AnswerAs(d, Answer::kLinkBlocks);
  ASSERT_TRUE(RunToTheEnd(d, PairRows(1)));
  const std::vector<Recorded> lines = Timeline(d, {"look", "learnt"});
  const std::size_t ignored = Find(lines, "look\tc3r1\tc4r1\tignored");
  const std::size_t learnt = Find(lines, "learnt\tignores clicks while finishing");
  EXPECT_LT(Find(lines, "look\tc1r1\tc2r1\ttaken\tlinked"), ignored);
  EXPECT_EQ(learnt, ignored + 1);
  EXPECT_LT(Find(lines, "look\tc1r1\tc2r1\tgone\tempty"), learnt);
  EXPECT_LT(Find(lines, "look\tc17r1\tc18r1\tgone\tempty"), lines.size());
}

// Clicks kept from the game say why, the run's stop says the same, and the user's hand shows.
TEST(FlightRecorder, KeptClicksStopsAndTheUsersHandShowWithTheirCauses) {
  {
    Desk d;
    d.AddGame(PairRows(2));
    d.window.OnCreated();
    d.controls.SetChecked(Control::选择框2, false);
    d.PressF4();
    d.clock.AdvanceMs(1000);
    d.os.AddWindow({"other", {0, 0, 1280, 1024}, {}, {}});
    d.clock.AdvanceMs(1000 + kCoverWaitMs);  // a cover is waited out for a while
    const std::vector<Recorded> lines = Timeline(d, {"click refused", "run"});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].line, "run\tstart\tF4");
    EXPECT_TRUE(lines[1].line.starts_with("click refused\tfirst\t")) << lines[1].line;
    EXPECT_TRUE(lines[1].line.ends_with("\tcovered")) << lines[1].line;
    EXPECT_EQ(lines[2].line, "run\tstop\tcovered");
  }
  {
    Desk d;
    d.AddGame(PairRows(3));
    d.window.OnCreated();
    d.PressF4();
    d.clock.AdvanceMs(500);
    d.window.OnUserMouseInput(HandSeen{{412, 300}, {400, 298}, false, {12, 3}});
    const std::vector<Recorded> lines = Timeline(d);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().line,
              "hand\ttook the mouse\tmoved\t412,300\tfrom 400,298\tnearest own 12px 3ms before");
  }
}

// 保存诊断信息 after a run with a lost click: timeline.tsv is the events and captions of the
// span, oldest first, timed from the first line; the reads' pictures come along; the report
// names the span. --diagnose records nothing before it: the header alone.
TEST(FlightRecorder, TheDiagnosisWritesTheTimelineItsReadsAndTheSpanInTheReport) {
  Desk d;
  d.lostClicks = {7};
  d.AddGame(PairRows(1));
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.window.SetInstantPace();
  d.PressF4();
  d.clock.AdvanceMs(100 + kFirstGraceMs);
  const std::int64_t firstUs = d.state->game.recorder.Span().events.front().atUs;
  d.clock.AdvanceMs(1000);

  const Diagnosis diagnosis = GatherDiagnosis(d.os, *d.state, "1.0", std::nullopt);
  const std::string& text = diagnosis.timeline.text;
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  ASSERT_GT(lines.size(), 30u);
  EXPECT_EQ(lines[0], "ms\tevent\tfields");
  EXPECT_TRUE(lines[1].starts_with("0\tread\tF4\t18 tiles")) << lines[1];
  std::int64_t last = 0;
  int clicks = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::int64_t ms = std::stoll(lines[i]);
    EXPECT_LE(last, ms) << lines[i];
    last = ms;
    clicks += lines[i].find("\tclick\t") != std::string::npos;
  }
  EXPECT_EQ(clicks, static_cast<int>(ButtonPoints(d.os).size()));
  EXPECT_NE(text.find("\tcaption\t已经开始自动点击\n"), std::string::npos);
  EXPECT_NE(text.find("\tcaption\t1\t"), std::string::npos);  // written tick after tick

  // The two reads (F4's and the outstayed pair's), drawn as read.png is.
  ASSERT_EQ(diagnosis.timeline.reads.size(), 2u);
  EXPECT_EQ(diagnosis.timeline.facts.reads[0], "F4 at 0 ms");
  EXPECT_TRUE(diagnosis.timeline.facts.reads[1].starts_with("outstayed at "));
  EXPECT_EQ(diagnosis.timeline.reads[1].Width(), diagnosis.board.Width());
  const std::string report = DiagnosisReport(diagnosis.facts);
  EXPECT_NE(report.find("[Timeline]"), std::string::npos);
  EXPECT_NE(report.find("Events dropped before it: 0 "), std::string::npos);
  EXPECT_NE(report.find("read-2.png: the board read outstayed at "), std::string::npos);
  EXPECT_EQ(diagnosis.facts.timeline.firstMicros, firstUs);

  const std::unique_ptr<ProgramState> fresh = InitSharedState();
  const Diagnosis first = GatherDiagnosis(d.os, *fresh, "1.0", std::nullopt);
  EXPECT_EQ(first.timeline.text, "ms\tevent\tfields\n");
  EXPECT_TRUE(first.timeline.reads.empty());
  EXPECT_NE(DiagnosisReport(first.facts).find("(nothing recorded before the save)"),
            std::string::npos);
}

// The kept reads show nothing of other programs' windows: the places another window covers are
// blank in read-1.png ..., and a read of the whole screen (no game window) keeps no picture.
TEST(FlightRecorder, KeptReadsShowNothingOfOtherWindows) {
  Desk d;
  d.AddGame(PairRows(3));
  const ScreenRect cover{Desk::kGameRect.left, Desk::kGameRect.top + 180, Desk::kGameRect.left + 70,
                         Desk::kGameRect.top + 250};
  d.os.AddWindow({"other", cover, {}, {}});
  d.os.Window(d.game).picture.Fill(0, 180, 70, 70, 0x00C0C0C0);
  d.window.OnCreated();
  d.controls.SetChecked(Control::选择框2, false);
  d.PressF4();
  d.PressF4();  // stopped
  const std::vector<KeptRead> kept = d.state->game.recorder.reads.Reads();
  ASSERT_EQ(kept.size(), 2u);
  const Diagnosis diagnosis = GatherDiagnosis(d.os, *d.state, "1.0", std::nullopt);
  ASSERT_EQ(diagnosis.timeline.reads.size(), 2u);
  // The cover's grey after 16 bits a pixel, in the board area it overlaps.
  const auto greys = [](const Bitmap& b) {
    int n = 0;
    for (int y = 185; y < 250; ++y)
      for (int x = 14; x < 70; ++x) n += b.GetPixel(x, y) == 0x00C5C2C5;
    return n;
  };
  EXPECT_GT(greys(KeptPicture(kept.back())), 1000);      // what was kept
  EXPECT_EQ(greys(diagnosis.timeline.reads.back()), 0);  // what is written

  d.os.RemoveWindow(d.game);
  d.PressF4();
  EXPECT_EQ(Timeline(d, {"read"}).size(), 3u);
  EXPECT_EQ(d.state->game.recorder.reads.Reads().size(), 2u);
}

}  // namespace
}  // namespace lanxi
