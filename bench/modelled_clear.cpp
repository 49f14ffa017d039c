#include "bench/modelled_clear.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "control/control_window.h"
#include "game/game_profile.h"
#include "input/tile_clicks.h"
#include "practice/layouts.h"
#include "state/shared_state.h"
#include "tests/board/board_picture.h"
#include "tests/fake/fake_clock.h"
#include "tests/fake/fake_os.h"

namespace lanxi::bench {
namespace {

// What the control window asks of its surroundings: F4's registration, nothing else.
class Services final : public WindowServices {
 public:
  int TimedMessageBox(std::string_view, std::uint32_t, std::string_view, WindowHandle,
                      int) override {
    return 0;
  }
  void MessageBox(std::string_view, std::string_view, std::uint32_t) override {}
  bool RegisterHotKey(int id, std::uint32_t, std::uint32_t virtualKey) override {
    if (virtualKey == kVirtualKeyF4) f4 = id;
    return true;
  }
  void OpenHelpWindow() override {}

  std::optional<int> f4;
};

constexpr ScreenRect kGameRect{200, 100, 840, 700};

// The game: a click on a tile selects it, a click on its partner takes both off the picture
// at once; a click on another kind's tile selects that one instead.
class Game {
 public:
  Game(fake::FakeClock& clock, fake::FakeOs& os) : clock_(clock), os_(os) {
    // The practice game's full deal that its player's order clears (208 tiles, 104 pairs): a
    // plain full deal may leave no linked pair long before its end.
    const practice::Board board =
        practice::DealLayout(practice::Layout::kPlayerClears, 1, {}).board;
    for (int i = 0; i < kCellCount; ++i) layout_[i] = board.kinds[i];
    fake::FakeWindow w;
    w.title = std::string(kGameWindowTitle);
    w.rect = kGameRect;
    w.clientOrigin = {kGameRect.left + 3, kGameRect.top + 26};
    w.picture = board_picture::DrawBoard(layout_, kGameRect.right - kGameRect.left,
                                         kGameRect.bottom - kGameRect.top);
    window_ = os.AddWindow(std::move(w));
    os.onButtons = [this](const fake::InputEvent& e) {
      if (!e.flags.empty() && e.flags[0] == mouse_flag::kLeftDown) Click(e.point);
    };
  }

  int Taken() const { return taken_; }
  std::int64_t FirstTakenMs() const { return firstTakenMs_; }
  std::int64_t LastTakenMs() const { return lastTakenMs_; }

 private:
  void Click(ScreenPoint point) {
    for (int index = 1; index <= kCellCount; ++index) {
      const CellPos p = CellPosOf(index);
      if (!(TileClickPoint(kGameRect, p) == point) || layout_[index - 1] == 0) continue;
      if (!selected_ || *selected_ == index || layout_[*selected_ - 1] != layout_[index - 1]) {
        selected_ = selected_ == index ? std::nullopt : std::optional<int>(index);
        return;
      }
      for (const int gone : {*selected_, index}) {
        layout_[gone - 1] = 0;
        const CellPos at = CellPosOf(gone);
        os_.Window(window_).picture.Fill(board_picture::SampleX(at), board_picture::SampleY(at),
                                         kSampleWidth, kSampleHeight, board_picture::kBackground);
      }
      selected_.reset();
      if (taken_++ == 0) firstTakenMs_ = clock_.NowMs();
      lastTakenMs_ = clock_.NowMs();
      return;
    }
  }

  fake::FakeClock& clock_;
  fake::FakeOs& os_;
  board_picture::Layout layout_{};
  WindowHandle window_ = 0;
  std::optional<int> selected_;  // its CellIndex
  int taken_ = 0;
  std::int64_t firstTakenMs_ = 0;
  std::int64_t lastTakenMs_ = 0;
};

ModelledClear Clear(const char* name, bool windowsClock, bool granted) {
  ModelledClear figures{name, windowsClock, granted};
  fake::FakeClock clock;
  clock.windowsClock = windowsClock;
  fake::FakeOs os{clock};
  os.grantsFineClock = granted;
  os.areaReadsRunDueWork = false;  // the run's reads are made on the event-loop thread
  fake::FakeEventLoop loop{clock};
  Services services;
  std::unique_ptr<ProgramState> state = InitSharedState();
  ControlWindow window{*state, os, loop, services, PlanSetup{}};
  Game game(clock, os);
  window.OnCreated();
  state->controls.SetChecked(Control::选择框2, false);  // no periodic re-press
  window.SetInstantPace();
  if (!services.f4) return figures;
  const std::int64_t startMs = clock.NowMs();
  window.ToggleClearingRun(*services.f4, 0);
  for (int ms = 0; ms < 60'000 && state->controls.StatusCaption() != "1"; ++ms) clock.AdvanceMs(1);
  figures.cleared = state->controls.StatusCaption() == "1" && game.Taken() == practice::kFullPairs;
  figures.pairs = game.Taken();
  figures.firstPairMs = game.FirstTakenMs() - startMs;
  figures.clearMs = game.LastTakenMs() - startMs;
  figures.areaReadsAPair =
      game.Taken() > 0 ? static_cast<double>(os.areaReadCount) / game.Taken() : 0;
  window.ToggleClearingRun(*services.f4, 0);  // F4 again: the run's ticks into the timeline
  clock.RunDue();
  for (const FlightEvent& e : state->game.recorder.Span().events)
    if (e.kind == FlightKind::kTicks) figures.medianTickUs = e.numbers[1];
  return figures;
}

}  // namespace

std::vector<ModelledClear> MeasureModelledClears() {
  return {Clear("modelled_exact_clear", false, true), Clear("modelled_windows_clear", true, true),
          Clear("modelled_windows_clear_not_granted", true, false)};
}

bool WriteModelledClears(const std::vector<ModelledClear>& clears, const char* path) {
  std::FILE* f = std::fopen(path, "w");
  if (!f) return false;
  std::fprintf(f, "[\n");
  for (std::size_t i = 0; i < clears.size(); ++i) {
    const ModelledClear& c = clears[i];
    std::fprintf(f,
                 " {\"name\": \"%s\", \"windows_clock\": %s, \"fine_clock_granted\": %s, "
                 "\"cleared\": %s, \"pairs\": %d, \"first_pair_ms\": %lld, \"clear_ms\": %lld, "
                 "\"area_reads_a_pair\": "
                 "%.2f, \"median_tick_us\": %d}%s\n",
                 c.name.c_str(), c.windowsClock ? "true" : "false",
                 c.fineClockGranted ? "true" : "false", c.cleared ? "true" : "false", c.pairs,
                 static_cast<long long>(c.firstPairMs), static_cast<long long>(c.clearMs),
                 c.areaReadsAPair, c.medianTickUs, i + 1 < clears.size() ? "," : "");
  }
  std::fprintf(f, "]\n");
  return std::fclose(f) == 0;
}

}  // namespace lanxi::bench
