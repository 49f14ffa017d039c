// A fake desktop with the game's window for the automatic mode's tests.
#pragma once

#include <atomic>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "game/game_window.h"
#include "game/reference_images.h"
#include "game/screen_probes.h"
#include "image/bitmap.h"
#include "player/own_f4.h"
#include "player/pace_controls.h"
#include "state/control_model.h"
#include "tests/fake/fake_os.h"

namespace lanxi::fake {

// Paints the top-left block of a reference image at the region's place.
inline void PaintReference(Picture& picture, const ProbeRegion& region,
                           std::span<const std::uint8_t> reference) {
  Bitmap ref;
  ref.LoadBmpBytes(reference);
  for (int y = 0; y < region.height; ++y)
    for (int x = 0; x < region.width; ++x)
      picture.At(region.x + x, region.y + y) = ref.GetPixel(x, y);
}

inline void PaintReadyScreen(Picture& p) {
  p.Fill(0, 0, p.width, p.height, 0x00403020);
  PaintReference(p, kReadyRegion1, kReadyReference1);
  PaintReference(p, kReadyRegion2, kReadyReference2);
}

inline void PaintPlayingScreen(Picture& p) {
  p.Fill(0, 0, p.width, p.height, 0x00403020);
  PaintReference(p, kPlayingRegion1, kPlayingReference1);
  PaintReference(p, kPlayingRegion2, kPlayingReference2);
}

// The player's own requests as the control window takes them: each posts its handler to the
// clock, so that it runs inside the asker's wait as it would on the event-loop thread, and is
// answered after it. Without handlers of the test's, the run is a timer that a toggle starts
// (with the started caption) or stops (with the stopped one), and that a stop or a pause ends.
struct FakeOwnF4 : OwnF4 {
  explicit FakeOwnF4(FakeClock& c, ControlModel* model = nullptr) : clock(c), controls(model) {}
  std::uint64_t PostToggle() override {
    ++presses;
    return Post([this] { onToggle ? onToggle() : Toggle(); });
  }
  std::uint64_t PostStop(RunStop why) override {
    return Post([this, why] { onStop ? onStop(why) : Stop(why); });
  }
  std::uint64_t PostPause(RunPause why) override {
    ++pauses;
    return Post([this, why] {
      if (!run.State().Ticks()) return;
      if (controls) controls->SetPeriod(Control::时钟1, 0);
      run.Publish({RunState::Phase::kPaused, run.State().stop, why});
    });
  }
  bool UserTookOver() const override { return tookOver.load(); }
  RunSignal& Run() override { return run; }

  void Toggle() {
    if (run.State().Ticks()) return Stop(RunStop::kF4);
    run.Publish({RunState::Phase::kGoing});
    if (!controls) return;
    controls->SetPeriod(Control::时钟1, 1);
    controls->SetStatusCaption("已经开始自动点击");
  }
  void Stop(RunStop why) {
    run.Publish({RunState::Phase::kStopped, why});
    if (!controls) return;
    controls->SetPeriod(Control::时钟1, 0);
    SetPaceControlsEnabled(*controls, true);
    if (why == RunStop::kF4) controls->SetStatusCaption("已结束当前点击");
  }
  // The run goes at this period, whatever started it.
  void SetGoing(std::int32_t periodMs) {
    run.Publish({RunState::Phase::kGoing});
    if (controls) controls->SetPeriod(Control::时钟1, periodMs);
  }
  // A tick found no pair: "1", and the run ticks on.
  void ReportNoPair() {
    RunState state = run.State();
    state.noPairLeft = true;
    run.Publish(state);
    if (controls) controls->SetStatusCaption("1");
  }
  // The automatic mode switched as 按钮4 would.
  void SwitchMode(bool on) {
    run.SetAutoModeOn(on);
    if (controls) controls->SetText(Control::按钮4, on ? "停止" : "开始");
  }

  FakeClock& clock;
  ControlModel* controls;
  RunSignal run;
  std::function<void()> onToggle;
  std::function<void(RunStop)> onStop;
  int presses = 0;
  int pauses = 0;
  std::atomic<bool> tookOver{false};

 private:
  std::uint64_t Post(std::function<void()> handler) {
    const std::uint64_t ticket = run.Ask();
    clock.ScheduleAt(clock.NowMicros(), [this, ticket, handler = std::move(handler)] {
      handler();
      run.Answer(ticket);
    });
    return ticket;
  }
};

// A screen of neither kind that still shows the game (its won screen, say): not black, which
// is no picture of the game at all (a locked screen).
inline constexpr std::uint32_t kOutOfPlayColour = 0x00403020;

struct WatcherFixture {
  FakeClock clock;
  FakeOs os{clock};
  ControlModel controls;
  FakeOwnF4 ownF4{clock, &controls};
  GameWindowState game;
  WindowHandle gameWindow = 0;
  std::vector<std::pair<std::int64_t, std::string>> captions;  // (ms, caption) as written

  WatcherFixture() {
    FakeWindow w;
    w.title = "QQ游戏 - 连连看角色版";
    w.rect = {300, 200, 1100, 800};
    w.clientOrigin = {303, 226};
    w.picture = Picture(800, 600, kOutOfPlayColour);
    w.processId = 1234;
    gameWindow = os.AddWindow(w);
    os.processes = std::vector<ProcessEntry>{{4, "System"}, {1234, "kyodaiRPG.exe"}};
    controls.SetObserver([this](Control c, Change what) {
      if (c == Control::窗口 && what == Change::kText)
        captions.emplace_back(clock.NowMs(), controls.StatusCaption());
    });
  }
  Picture& Screen() { return os.Window(gameWindow).picture; }

  // Left clicks sent so far, as the screen points they carried.
  std::vector<ScreenPoint> Clicks() const {
    std::vector<ScreenPoint> points;
    for (const InputEvent& e : os.input)
      if (e.kind == InputEvent::kButtons && !e.flags.empty() && e.flags[0] == mouse_flag::kLeftDown)
        points.push_back(e.point);
    return points;
  }
  // Key-downs sent into the system's input stream: the player's own F4 never is one.
  int KeyDowns() const {
    int n = 0;
    for (const InputEvent& e : os.input) n += e.kind == InputEvent::kKeyDown;
    return n;
  }
};

}  // namespace lanxi::fake
