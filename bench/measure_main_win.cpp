// The measuring program of `make bench` under Wine: times the player's code on the real
// system against the practice game, and drives lanxi.exe from outside as a user would.
// It never changes what the programs do; lanxi.exe is the unchanged release build.
//
//   lanxi_bench_win.exe --out FILE    (the programs are found beside this one)
//
// Starting the programs, finding their windows and controls and pressing keys come from the
// end-to-end tests' support library; what is its own here is the clock of its timings.
#include <windows.h>
// psapi.h builds on windows.h.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_boards.h"
#include "bench/trim_counting_os.h"
#include "board/board_capture.h"
#include "game/game_window.h"
#include "game/screen_probes.h"
#include "input/tile_clicks.h"
#include "os/os_win.h"
#include "player/clearing_tick.h"
#include "player/control_model.h"
#include "tests/e2e/support/desktop.h"
#include "tests/e2e/support/lanxi_program.h"
#include "tests/e2e/support/practice_game.h"

namespace lanxi::bench {
namespace {

using e2e::LanxiProgram;
using e2e::PracticeGame;
using e2e::PressAndReleaseKey;
using e2e::StoredWindowText;
using e2e::WaitUntil;

const std::string kRunStarted = "已经开始自动点击";
const std::string kRunEnded = "已结束当前点击";

// The game log's clock (the performance counter, as the game stamps its events) in
// fractional milliseconds: the timings here go below a millisecond.
double NowMs() {
  static const double ticksPerMs = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / ticksPerMs;
}

struct Results {
  std::map<std::string, double> numbers;
  std::map<std::string, bool> flags;
  std::vector<std::string> notes;

  void Note(const std::string& text) {
    notes.push_back(text);
    std::printf("note: %s\n", text.c_str());
    std::fflush(stdout);
  }
  bool Write(const std::wstring& path) const {
    std::ofstream out{std::filesystem::path(path)};
    out << "{";
    const char* sep = "\n ";
    for (const auto& [k, v] : numbers) {
      out << sep << "\"" << k << "\": " << v;
      sep = ",\n ";
    }
    for (const auto& [k, v] : flags) {
      out << sep << "\"" << k << "\": " << (v ? "true" : "false");
      sep = ",\n ";
    }
    out << sep << "\"notes\": [";
    for (std::size_t i = 0; i < notes.size(); ++i) {
      std::string escaped;
      for (char c : notes[i]) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
      }
      out << (i ? ", " : "") << "\"" << escaped << "\"";
    }
    out << "]\n}\n";
    return static_cast<bool>(out);
  }
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Median time of `runs` calls in microseconds, after `warm` untimed ones.
template <typename F>
double MedianMicros(int warm, int runs, F&& call) {
  for (int i = 0; i < warm; ++i) call();
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const double start = NowMs();
    call();
    times.push_back((NowMs() - start) * 1000.0);
  }
  return Median(times);
}

// The real period of a 1 ms timer: Windows raises periods below 10 ms to 10 ms.
void MeasureTimerPeriod(Results& r) {
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 1, nullptr);
  std::vector<double> ticks;
  MSG msg;
  while (ticks.size() < 101 && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.wParam == timer) ticks.push_back(NowMs());
  }
  ::KillTimer(nullptr, timer);
  r.numbers["timer_period_ms"] = (ticks.back() - ticks.front()) / (ticks.size() - 1);
}

// The no-pair tick on a crowded board with the real working-set trims, and without them.
void MeasureTick(WinOs& os, Results& r) {
  const Kinds kinds = NoPairBoard();
  GameWindowState game;
  ControlModel controls;
  for (const bool trim : {true, false}) {
    TrimCountingOs counting(os, trim);
    BoardGrid grid = GridOf(kinds);
    const double us = MedianMicros(2, 15, [&] { EliminationTick(grid, game, controls, counting); });
    r.numbers[trim ? "tick_us" : "tick_no_trim_us"] = us;
    if (trim) r.numbers["tick_trims"] = static_cast<double>(counting.trims) / 17;
  }
  r.numbers["trim_us"] = MedianMicros(10, 500, [&] { os.TrimWorkingSet(); });
}

// The practice game started with these arguments (and a log of its own), its window up.
std::unique_ptr<PracticeGame> StartGame(const std::vector<std::string>& arguments, Results& r) {
  std::string error;
  std::unique_ptr<PracticeGame> game = PracticeGame::Launch(arguments, &error);
  if (!game) {
    r.Note(error);
    return nullptr;
  }
  ::Sleep(500);  // painted
  return game;
}

HWND WindowOf(const PracticeGame& game) { return reinterpret_cast<HWND>(game.Window()); }

// One probe of the watch loop against one whole-window snapshot, on the game in play.
void MeasureProbe(WinOs& os, Results& r) {
  const std::unique_ptr<PracticeGame> g = StartGame({"--layout=full", "--start=play"}, r);
  if (!g) return;
  const WindowHandle window = FromHwnd(WindowOf(*g));
  GameWindowState game;
  game.SetWindow(window);
  ScreenProbes probes(os);
  bool inProgress = false;
  WaitUntil([&] { return inProgress = probes.InProgressScreen(window); }, 5000, 50);
  r.flags["probe_in_progress"] = inProgress;
  // Taken in turns, so that both see the same load of the machine.
  std::size_t bytes = 0;
  std::vector<double> snapshots, probeRuns;
  probes.InProgressScreen(window);
  os.SnapshotWindow(window);
  for (int i = 0; i < 30; ++i) {
    snapshots.push_back(MedianMicros(0, 1, [&] { bytes = os.SnapshotWindow(window).size(); }));
    probeRuns.push_back(MedianMicros(0, 9, [&] { probes.InProgressScreen(window); }));
  }
  r.numbers["snapshot_us"] = Median(snapshots);
  r.numbers["snapshot_bytes"] = static_cast<double>(bytes);
  r.numbers["probe_us"] = Median(probeRuns);

  // What an F4 does before it starts a run, timed inside one program, whole and in parts.
  Bitmap capture;
  BoardGrid grid;
  CaptureBoard(os, game, capture, grid);
  AnalyseBoard(capture, grid);
  r.numbers["capture_analysis_us"] = MedianMicros(2, 20, [&] {
    CaptureBoard(os, game, capture, grid);
    AnalyseBoard(capture, grid);
  });
  r.numbers["find_window_us"] =
      MedianMicros(2, 40, [&] { os.FindTopLevelWindow(kGameWindowTitle); });
  const Bytes snapshot = os.SnapshotWindow(window);
  r.numbers["load_snapshot_us"] = MedianMicros(2, 40, [&] { capture.LoadBmpBytes(snapshot); });
  r.numbers["analysis_us"] = MedianMicros(2, 40, [&] {
    grid.kindCounter = 0;
    AnalyseBoard(capture, grid);
  });
  r.numbers["board_kinds"] = grid.kindCounter;

  // The parts of a clearing tick that are not the search: its clicks and the pause between
  // them. The clicks go to an empty spot of the game's side panel, which ignores them.
  RECT rect;
  ::GetWindowRect(WindowOf(*g), &rect);
  r.numbers["click_us"] =
      MedianMicros(2, 20, [&] { ClickAtScreenPoint(os, rect.left + 700, rect.top + 400); });
  r.numbers["sleep10_us"] = MedianMicros(2, 20, [&] { os.Sleep(10); });
}

// lanxi.exe with its start-up notice gone (F4 is registered only then).
std::optional<LanxiProgram> StartPlayer(Results& r) {
  LanxiProgram player;
  if (!player.Start()) {
    r.Note(player.program ? "lanxi.exe's window or start-up notice did not come and go"
                          : "lanxi.exe did not start");
    return std::nullopt;
  }
  ::Sleep(300);
  return player;
}

// F4 until the caption reads `caption`; the milliseconds it took, or -1. With `watched`,
// also when that control's enabled state first changed (*changedMs): the handler changes
// the pace controls right after its capture and analysis, and the caption last.
double PressF4Until(HWND player, const std::string& caption, HWND watched = nullptr,
                    double* changedMs = nullptr) {
  const bool enabledBefore = watched && ::IsWindowEnabled(watched);
  const double start = NowMs();
  PressAndReleaseKey(VK_F4);
  double seen = -1;
  WaitUntil(
      [&] {
        if (changedMs && *changedMs < 0 && (::IsWindowEnabled(watched) != FALSE) != enabledBefore) {
          *changedMs = NowMs() - start;
        }
        if (StoredWindowText(player) != caption) return false;
        seen = NowMs();
        return true;
      },
      5000, 1);
  return seen < 0 ? -1 : seen - start;
}

void MeasureF4(WinOs& os, LanxiProgram& player, Results& r) {
  const std::unique_ptr<PracticeGame> g = StartGame({"--layout=full", "--start=play"}, r);
  if (!g) return;
  const WindowHandle gameWindow = FromHwnd(WindowOf(*g));
  // A run stopped by F4 stays stopped (else the player presses F4 again by itself).
  if (player.Control("防止断链")) {
    player.SetChecked("防止断链", false);
  } else {
    r.Note("no 防止断链 check box found on lanxi.exe");
  }
  const HWND instant = player.Control("秒杀");
  std::vector<double> starts, stops, snapshots, controlsChanged;
  for (int i = 0; i < 9; ++i) {
    // The baseline of this press: one bare snapshot of the same window just before it.
    snapshots.push_back(MedianMicros(0, 1, [&] { os.SnapshotWindow(gameWindow); }));
    ::Sleep(50);
    // The pace is 1000 ms: the run is stopped before its first tick, the board stays full.
    double changed = -1;
    const double start = PressF4Until(player.window, kRunStarted, instant, &changed);
    if (changed >= 0) controlsChanged.push_back(changed);
    ::Sleep(150);
    const double stop = PressF4Until(player.window, kRunEnded);
    ::Sleep(150);
    if (start < 0 || stop < 0) {
      r.Note("an F4 did not start or stop a run within 5 s");
      break;
    }
    if (i == 0) r.numbers["f4_first_ms"] = start;
    starts.push_back(start);
    stops.push_back(stop);
  }
  if (starts.empty()) return;
  r.numbers["f4_ms"] = Median(starts);
  r.numbers["f4_snapshot_us"] = Median(snapshots);
  if (!controlsChanged.empty()) r.numbers["f4_controls_ms"] = Median(controlsChanged);
  r.numbers["f4_stop_ms"] = Median(stops);
  r.numbers["f4_presses"] = static_cast<double>(starts.size());
}

struct ProcessMetrics {
  SIZE_T workingSet = 0;
  SIZE_T peakWorkingSet = 0;
  DWORD gdi = 0;
  DWORD gdiPeak = 0;
};

ProcessMetrics MetricsOf(HANDLE process) {
  ProcessMetrics m;
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (::GetProcessMemoryInfo(process, &counters, sizeof(counters))) {
    m.workingSet = counters.WorkingSetSize;
    m.peakWorkingSet = counters.PeakWorkingSetSize;
  }
  m.gdi = ::GetGuiResources(process, GR_GDIOBJECTS);
  m.gdiPeak = ::GetGuiResources(process, 4 /* GR_GDIOBJECTS_PEAK */);
  return m;
}

// The practice board that the player's order clears completely, at pace 1.
void MeasureFullClear(LanxiProgram& player, Results& r) {
  const std::unique_ptr<PracticeGame> g =
      StartGame({"--layout=clearable", "--seed=1", "--start=play"}, r);
  if (!g) return;
  if (!player.SetInstantPace()) {
    r.Note("秒杀 did not set the pace to 1");
    return;
  }

  ProcessMetrics most;
  auto sample = [&] {
    const ProcessMetrics m = MetricsOf(player.program->handle());
    most.workingSet = std::max(most.workingSet, m.workingSet);
    most.peakWorkingSet = std::max(most.peakWorkingSet, m.peakWorkingSet);
    most.gdi = std::max(most.gdi, m.gdi);
    most.gdiPeak = std::max(most.gdiPeak, m.gdiPeak);
  };
  sample();
  const double pressed = NowMs();
  PressAndReleaseKey(VK_F4);
  double started = -1;
  WaitUntil(
      [&] {
        if (StoredWindowText(player.window) != kRunStarted) return false;
        started = NowMs();
        return true;
      },
      5000, 1);
  // The player's own pace: its first tick without a pair writes the caption "1", one period
  // after the tick that clicked its last pair, however far behind the game's handling is.
  double noPair = -1;
  WaitUntil(
      [&] {
        if (StoredWindowText(player.window) != "1") return false;
        noPair = NowMs();
        return true;
      },
      60000, 1);
  std::vector<e2e::LogRecord> log;
  const bool won = WaitUntil(
      [&] {
        sample();
        log = g->Log();
        return e2e::CountEvents(log, "won") > 0;
      },
      60000, 50);
  sample();
  PressF4Until(player.window, kRunEnded);

  double firstPair = -1, lastPair = -1;
  int pairs = 0;
  for (const e2e::LogRecord& e : log) {
    if (e.event != "pair") continue;
    if (firstPair < 0) firstPair = static_cast<double>(e.t);
    lastPair = static_cast<double>(e.t);
    ++pairs;
  }
  r.flags["clear_complete"] = won;
  r.numbers["clear_pairs"] = pairs;
  r.numbers["clear_refused"] = e2e::CountEvents(log, "refused");
  if (started >= 0 && pairs > 0) {
    // The run's first tick comes one period after it starts: from there on, the floor.
    r.numbers["clear_ms"] = lastPair - started;
    r.numbers["clear_from_f4_ms"] = lastPair - pressed;
    r.numbers["clear_between_pairs_ms"] = pairs > 1 ? (lastPair - firstPair) / (pairs - 1) : 0;
  }
  if (started >= 0 && noPair >= 0) {
    // From the run's start to its last pair's tick: all but the no-pair tick's own period.
    r.numbers["player_clear_ms"] = noPair - started - r.numbers["timer_period_ms"];
  }
  if (!won) r.Note("the practice board was not cleared within 60 s");
  r.numbers["peak_working_set_kb"] = static_cast<double>(most.peakWorkingSet) / 1024.0;
  r.numbers["working_set_kb"] = static_cast<double>(most.workingSet) / 1024.0;
  r.numbers["gdi_objects"] = most.gdi;
  r.numbers["gdi_objects_peak"] = most.gdiPeak;
}

}  // namespace
}  // namespace lanxi::bench

int wmain(int argc, wchar_t** argv) {
  using namespace lanxi::bench;
  std::wstring out = L"windows.json";
  for (int i = 1; i + 1 < argc; ++i)
    if (std::wstring(argv[i]) == L"--out") out = argv[i + 1];

  Results r;
  lanxi::WinOs os;
  MeasureTimerPeriod(r);
  std::printf("timer period %.2f ms\n", r.numbers["timer_period_ms"]);
  MeasureTick(os, r);
  std::printf("no-pair tick %.0f us (%.0f without trims)\n", r.numbers["tick_us"],
              r.numbers["tick_no_trim_us"]);
  MeasureProbe(os, r);
  std::printf("snapshot %.0f us, probe %.0f us\n", r.numbers["snapshot_us"], r.numbers["probe_us"]);
  std::fflush(stdout);
  if (std::optional<LanxiProgram> player = StartPlayer(r)) {
    MeasureF4(os, *player, r);
    std::printf("F4 %.1f ms (first %.1f ms)\n", r.numbers["f4_ms"], r.numbers["f4_first_ms"]);
    std::fflush(stdout);
    MeasureFullClear(*player, r);
    std::printf("full clear %.0f ms, %.0f pairs\n", r.numbers["clear_ms"],
                r.numbers["clear_pairs"]);
  }
  if (!r.Write(out)) {
    std::fprintf(stderr, "cannot write the results\n");
    return 1;
  }
  return 0;
}
