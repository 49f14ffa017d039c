// The measuring program of `make bench` under Wine: times the player's code on the real
// system against the practice game, and drives lanxi.exe from outside as a user would.
// It never changes what the programs do; lanxi.exe is the unchanged release build.
//
//   lanxi_bench_win.exe --out FILE    (the programs are found beside this one)
#include <windows.h>
// psapi.h builds on windows.h.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_boards.h"
#include "bench/desktop_win.h"
#include "bench/trim_counting_os.h"
#include "board/board_capture.h"
#include "game/game_window.h"
#include "input/tile_clicks.h"
#include "os/os_win.h"
#include "practice/log_reader.h"
#include "player/clearing_tick.h"
#include "player/control_model.h"
#include "game/screen_probes.h"

namespace lanxi::bench {
namespace {

const std::wstring kGameTitle = Wide(std::string(kGameWindowTitle));
const std::wstring kPlayerTitle = L"澜犀连连看";
const std::wstring kNoticeTitle = L"2秒后阅读完毕自动消失";
const std::wstring kRunStarted = L"已经开始自动点击";
const std::wstring kRunEnded = L"已结束当前点击";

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

std::wstring ExeDirectory() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L"\\/") + 1);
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

struct Game {
  Process process;
  HWND window;
};

std::optional<Game> StartGame(const std::wstring& arguments, Results& r) {
  std::optional<Process> p = Process::Start(ExeDirectory() + L"kyodaiRPG.exe", arguments);
  if (!p) {
    r.Note("kyodaiRPG.exe did not start");
    return std::nullopt;
  }
  HWND window = nullptr;
  WaitUntil([&] { return (window = FindProcessWindow(p->id(), kGameTitle)) != nullptr; }, 20000,
            20);
  if (!window) {
    r.Note("the practice game's window did not appear");
    return std::nullopt;
  }
  ::Sleep(500);  // painted
  return Game{std::move(*p), window};
}

// One probe of the watch loop against one whole-window snapshot, on the game in play.
void MeasureProbe(WinOs& os, Results& r) {
  std::optional<Game> g = StartGame(L"--layout=full --start=play", r);
  if (!g) return;
  const WindowHandle window = FromHwnd(g->window);
  GameWindowState game;
  game.SetWindow(window);
  ControlModel controls;
  ScreenProbes probes(os, game, controls);
  bool inProgress = false;
  WaitUntil([&] { return inProgress = probes.ProbeInProgressScreen(); }, 5000, 50);
  r.flags["probe_in_progress"] = inProgress;
  // Taken in turns, so that both see the same load of the machine.
  std::size_t bytes = 0;
  std::vector<double> snapshots, probeRuns;
  probes.ProbeInProgressScreen();
  os.SnapshotWindow(window);
  for (int i = 0; i < 30; ++i) {
    snapshots.push_back(MedianMicros(0, 1, [&] { bytes = os.SnapshotWindow(window).size(); }));
    probeRuns.push_back(MedianMicros(0, 9, [&] { probes.ProbeInProgressScreen(); }));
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
  ::GetWindowRect(g->window, &rect);
  r.numbers["click_us"] =
      MedianMicros(2, 20, [&] { ClickAtScreenPoint(os, rect.left + 700, rect.top + 400); });
  r.numbers["sleep10_us"] = MedianMicros(2, 20, [&] { os.Sleep(10); });
}

struct Player {
  Process process;
  HWND window;
};

std::optional<Player> StartPlayer(Results& r) {
  std::optional<Process> p = Process::Start(ExeDirectory() + L"lanxi.exe", L"");
  if (!p) {
    r.Note("lanxi.exe did not start");
    return std::nullopt;
  }
  HWND window = nullptr;
  WaitUntil([&] { return (window = FindProcessWindow(p->id(), kPlayerTitle)) != nullptr; }, 20000,
            20);
  if (!window) {
    r.Note("lanxi.exe's window did not appear");
    return std::nullopt;
  }
  // F4 is registered once the start-up notice has closed.
  WaitUntil([&] { return FindProcessWindow(p->id(), kNoticeTitle) != nullptr; }, 3000, 10);
  if (!WaitUntil([&] { return FindProcessWindow(p->id(), kNoticeTitle) == nullptr; }, 6000, 10)) {
    r.Note("the start-up notice did not close");
  }
  ::Sleep(300);
  return Player{std::move(*p), window};
}

// F4 until the caption reads `caption`; the milliseconds it took, or -1. With `watched`,
// also when that control's enabled state first changed (*changedMs): the handler changes
// the pace controls right after its capture and analysis, and the caption last.
double PressF4Until(HWND player, const std::wstring& caption, HWND watched = nullptr,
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
        if (WindowText(player) != caption) return false;
        seen = NowMs();
        return true;
      },
      5000, 1);
  return seen < 0 ? -1 : seen - start;
}

void MeasureF4(WinOs& os, Player& player, Results& r) {
  std::optional<Game> g = StartGame(L"--layout=full --start=play", r);
  if (!g) return;
  const WindowHandle gameWindow = FromHwnd(g->window);
  // A run stopped by F4 stays stopped (else the player presses F4 again by itself).
  const HWND keepRunning = FindChild(player.window, L"Button", L"防止断链");
  if (keepRunning) {
    ::PostMessageW(keepRunning, BM_CLICK, 0, 0);
    WaitUntil([&] { return ::SendMessageW(keepRunning, BM_GETCHECK, 0, 0) == BST_UNCHECKED; },
              3000);
  } else {
    r.Note("no 防止断链 check box found on lanxi.exe");
  }
  const HWND instant = FindChild(player.window, L"Button", L"秒杀");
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

std::string ReadFileText(const std::wstring& path) {
  std::ifstream in{std::filesystem::path(path), std::ios::binary};
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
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
void MeasureFullClear(Player& player, const std::wstring& logPath, Results& r) {
  std::optional<Game> g =
      StartGame(L"--layout=clearable --seed=1 --start=play --log=\"" + logPath + L"\"", r);
  if (!g) return;
  const HWND instant = FindChild(player.window, L"Button", L"秒杀");
  const HWND pace = FindChild(player.window, L"Edit", L"1000");
  if (!instant || !pace) {
    r.Note("no 秒杀 button or pace box found on lanxi.exe");
    return;
  }
  ::PostMessageW(instant, BM_CLICK, 0, 0);
  if (!WaitUntil([&] { return ControlText(pace) == L"1"; }, 3000)) {
    r.Note("秒杀 did not set the pace to 1");
    return;
  }

  ProcessMetrics most;
  auto sample = [&] {
    const ProcessMetrics m = MetricsOf(player.process.handle());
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
        if (WindowText(player.window) != kRunStarted) return false;
        started = NowMs();
        return true;
      },
      5000, 1);
  // The player's own pace: its first tick without a pair writes the caption "1", one period
  // after the tick that clicked its last pair, however far behind the game's handling is.
  double noPair = -1;
  WaitUntil(
      [&] {
        if (WindowText(player.window) != L"1") return false;
        noPair = NowMs();
        return true;
      },
      60000, 1);
  std::vector<practice::LogRecord> log;
  auto countOf = [&](const std::string& event) {
    return std::count_if(log.begin(), log.end(),
                         [&](const practice::LogRecord& e) { return e.event == event; });
  };
  const bool won = WaitUntil(
      [&] {
        sample();
        log = practice::ParseLog(ReadFileText(logPath));
        return countOf("won") > 0;
      },
      60000, 50);
  sample();
  PressF4Until(player.window, kRunEnded);

  double firstPair = -1, lastPair = -1;
  int pairs = 0;
  for (const practice::LogRecord& e : log) {
    if (e.event != "pair") continue;
    if (firstPair < 0) firstPair = static_cast<double>(e.t);
    lastPair = static_cast<double>(e.t);
    ++pairs;
  }
  r.flags["clear_complete"] = won;
  r.numbers["clear_pairs"] = pairs;
  r.numbers["clear_refused"] = static_cast<double>(countOf("refused"));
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
  const std::wstring logPath = out.substr(0, out.find_last_of(L"\\/") + 1) + L"practice-clear.log";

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
  if (std::optional<Player> player = StartPlayer(r)) {
    MeasureF4(os, *player, r);
    std::printf("F4 %.1f ms (first %.1f ms)\n", r.numbers["f4_ms"], r.numbers["f4_first_ms"]);
    std::fflush(stdout);
    MeasureFullClear(*player, logPath, r);
    std::printf("full clear %.0f ms, %.0f pairs\n", r.numbers["clear_ms"],
                r.numbers["clear_pairs"]);
  }
  if (!r.Write(out)) {
    std::fprintf(stderr, "cannot write the results\n");
    return 1;
  }
  return 0;
}
