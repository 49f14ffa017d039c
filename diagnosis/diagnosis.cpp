/*
 * Collects the facts, pictures and timeline of one diagnosis, asking the system through Os and the
 * program through ProgramState. GatherDiagnosis fills the plain facts first, then settles on a
 * picture: the last captured board, or a fresh capture when there is none. The read of that
 * picture feeds the overlay and the figures, and the captions taken early on go into the timeline
 * at the end, so the order of these steps matters.
 */
#include "diagnosis/diagnosis.h"

#include <cstdio>

#include "game/game_profile.h"
#include "input/board_reader.h"
#include "os/dpi_scope.h"
#include "solver/pair_finder.h"

namespace lanxi {

namespace {

// Without a window the other facts keep their defaults. processName also stays empty when the
// process list cannot be had or lacks the id.
GameWindowFacts GameFacts(Os& os) {
  GameWindowFacts facts;
  facts.window = os.FindTopLevelWindow(kGameWindowTitle);
  if (facts.window == 0) return facts;
  facts.title = std::string(kGameWindowTitle);
  facts.processId = os.WindowProcessId(facts.window);
  if (const auto processes = os.ListProcesses()) {
    for (const ProcessEntry& p : *processes)
      if (p.id == facts.processId) facts.processName = p.exeName;
  }
  os.GetWindowRect(facts.window, &facts.screenRect);
  {
    // The inner block ends the scope before the calls below, so only ownRect is measured in the
    // game's DPI context.
    DpiScope scope(os, facts.window);
    os.GetWindowRect(facts.window, &facts.ownRect);
  }
  facts.dpi = os.DpiFactsOf(facts.window);
  facts.visible = os.IsWindowVisible(facts.window);
  facts.minimized = os.IsMinimized(facts.window);
  return facts;
}

// A picture read as an F4 reads one, into copies: the game's window and process are looked up
// for it alone.
void ReadFreshPicture(Os& os, bool backgroundMode, Bitmap& picture, BoardGrid& grid) {
  GameWindowState game;
  game.SetBackgroundMode(backgroundMode);
  BoardReader().Read(os, game, BoardReadFor::kDiagnosis, picture, grid);
}

std::string OnOff(bool on) { return on ? "on" : "off"; }

std::vector<std::pair<std::string, std::string>> Options(const ProgramState& state) {
  const ControlModel& c = state.controls;
  // The timer's own period, reported beside the typed pace so that a difference between the two
  // shows.
  const std::int32_t period = c.Period(Control::时钟1);
  return {
      {"防止断链", OnOff(c.Checked(Control::选择框2))},
      {"随机速度 (開啟隨機速度)", OnOff(c.Checked(Control::选择框3))},
      {"整盘规划（减少重组）", OnOff(state.planBoards)},
      {"后台模式（不占用鼠标）", OnOff(state.game.BackgroundMode())},
      {"只提示（不点击）", OnOff(state.hintOnly)},
      {"消完后自动停止", OnOff(c.Checked(Control::选择框1))},
      {"Pace typed (毫秒消一对)", c.Text(Control::编辑框2)},
      {"Clearing run", state.run.State().Ticks()
                           ? "going, a pair every " + std::to_string(period) + " ms"
                           : "stopped"},
      {"Automatic mode", OnOff(state.run.AutoModeOn())},
  };
}

DiagnosisCounts Counts(const PlayCounts& counts) {
  // Filled by position: the order must match DiagnosisCounts, whose fields share one type, so a
  // swap would still compile.
  return {counts.runs.load(),    counts.pairs.load(),         counts.boardReads.load(),
          counts.f4Reads.load(), counts.blockedClicks.load(), counts.reshuffles.load()};
}

}  // namespace

Diagnosis GatherDiagnosis(Os& os, ProgramState& state, std::string_view programVersion,
                          std::optional<ScreenRect> controlWindow) {
  Diagnosis d;
  DiagnosisFacts& f = d.facts;
  f.programVersion = std::string(programVersion);
  f.systemVersion = os.SystemVersion();
  f.clock = os.ClockFactsNow();
  f.savedAt = os.LocalNow();
  // Read right after the local time to tie the two clocks: a caption stamped 2,000,000 lower is
  // from two seconds before savedAt.
  f.savedAtMicros = os.NowMicros();
  f.game = GameFacts(os);
  f.controlWindow = controlWindow;
  f.options = Options(state);
  f.captions = state.controls.CaptionHistory();
  f.counts = Counts(state.game.counts);
  f.tally = state.controls.Tally().Figures();

  BoardGrid grid = state.grid;  // its empty reference, as the next read would use it
  f.freshPicture = state.captureBitmap.Empty();
  if (f.freshPicture) {
    ReadFreshPicture(os, state.game.BackgroundMode(), d.board, grid);
    f.read = PictureReadOf(d.board, grid);
  } else {
    // The last read: its covered places are still marked in the model, which the run
    // changes only by emptying the places of the pairs it clicks.
    d.board = state.captureBitmap;
    CellMask unseen;
    // Cells count from 1 and bits from 0, so cell 1 is bit 0.
    for (int index = 1; index <= kCellCount; ++index)
      unseen.set(static_cast<std::size_t>(index - 1), grid.At(index).kind == kCoveredKind);
    f.read = ReadPicture(d.board, grid, unseen);
  }
  f.pictureWidth = d.board.Width();
  f.pictureHeight = d.board.Height();
  if (!f.freshPicture) {
    // What the run clicks next comes from the model as it stands, past the pairs it cleared.
    f.read.next = FindFirstPair(state.grid).pair;
    // Counts places with a kind in the picture that are empty in the model now: three pairs
    // cleared since give 6.
    for (int index = 1; index <= kCellCount; ++index)
      if (f.read.kinds[index - 1] > 0 && state.grid.At(index).kind == 0) ++f.emptiedSinceRead;
  }
  // Drawn on a copy, which keeps d.board unmarked. f.read must be complete here, its next pair
  // included, or the drawing would lack it.
  d.read = d.board;
  DrawOverlay(d.read, ReadOverlay(f.read));
  const FlightRecorder& recorder = state.game.recorder;
  d.timeline = MakeTimeline(recorder.Span(), f.captions, recorder.reads.Reads());
  f.timeline = d.timeline.facts;
  return d;
}

// Zero padding keeps the width fixed, so 9:05:03 ends in 090503. Two calls within the same second
// give the same name.
std::string DiagnosisFolderName(const LocalTime& at) {
  char text[32];
  std::snprintf(text, sizeof(text), "-%04d%02d%02d-%02d%02d%02d", at.year, at.month, at.day,
                at.hour, at.minute, at.second);
  return "澜犀诊断" + std::string(text);
}

}  // namespace lanxi
