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
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "bench/bench_boards.h"
#include "bench/trim_counting_os.h"
#include "board/board_capture.h"
#include "board/cell_reads.h"
#include "game/game_window.h"
#include "game/screen_probes.h"
#include "input/tile_clicks.h"
#include "os/os_win.h"
#include "os/win_text.h"
#include "player/clearing_run.h"
#include "player/clearing_tick.h"
#include "solver/pair_finder.h"
#include "state/control_model.h"
#include "tests/e2e/support/desktop.h"
#include "tests/e2e/support/lanxi_program.h"
#include "tests/e2e/support/practice_game.h"

namespace lanxi::bench {
namespace {

using e2e::kSaveDiagnosisCommand;
using e2e::LanxiProgram;
using e2e::PracticeGame;
using e2e::PressAndReleaseKey;
using e2e::StoredWindowText;
using e2e::WaitUntil;

const std::string kRunStarted = "已经开始自动点击";
const std::string kRunEnded = "已结束当前点击";
const std::string kHandStopCaption(kCaptionUserTookOver);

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
    ::Sleep(2000);  // once more: a loaded machine may still be ending the last game
    game = PracticeGame::Launch(arguments, &error);
  }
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
  // The calls to the system a probe's area reads make (its DPI scope's aside).
  const std::uint64_t probeCalls = probes.SystemCalls();
  for (int i = 0; i < 50; ++i) probes.InProgressScreen(window);
  r.numbers["probe_system_calls"] = static_cast<double>(probes.SystemCalls() - probeCalls) / 50;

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

  // What a tick reads to see whether the pair it clicked has gone: the pair's two cells, with
  // the reader a clearing run keeps. Taken in turns with whole-window snapshots.
  const std::unique_ptr<AreaReader> reader = os.NewAreaReader();
  const CellPos a{1, 1}, b{kColumns, kRows};
  bool readable = true;
  std::vector<double> cellSnapshots, cellReads;
  for (int i = 0; i < 30; ++i) {
    cellSnapshots.push_back(MedianMicros(0, 1, [&] { os.SnapshotWindow(window); }));
    cellReads.push_back(MedianMicros(1, 9, [&] {
      readable = LookAtCell(*reader, window, grid, a) != CellLook::kUnreadable &&
                 LookAtCell(*reader, window, grid, b) != CellLook::kUnreadable && readable;
    }));
  }
  r.numbers["cell_reads_us"] = Median(cellReads);
  const std::uint64_t cellCalls = reader->SystemCalls();
  for (int i = 0; i < 100; ++i) LookAtCell(*reader, window, grid, i % 2 ? a : b);
  r.numbers["cell_read_system_calls"] =
      static_cast<double>(reader->SystemCalls() - cellCalls) / 100;
  r.numbers["cell_reads_snapshot_us"] = Median(cellSnapshots);
  r.flags["cell_reads_readable"] = readable;

  // From a pair's second click to the first cell read that shows the game took it: the part
  // of every pair that no player can save. Pairs of the first-pair order on the analysed board.
  game.RefreshRect(os);
  std::vector<double> answers;
  for (int i = 0; i < 15; ++i) {
    const std::optional<TilePair> pair = FindFirstPair(grid).pair;
    if (!pair || ClickTilePair(os, game, pair->first, pair->second) != ClickBlock::kNone) break;
    const double clicked = NowMs();
    grid.At(pair->first).kind = grid.At(pair->second).kind = 0;
    const bool shown = WaitUntil(
        [&] {
          return LookAtCell(*reader, window, grid, pair->first) != CellLook::kAsAnalysed &&
                 LookAtCell(*reader, window, grid, pair->second) != CellLook::kAsAnalysed;
        },
        2000, 0);
    if (!shown) break;
    answers.push_back((NowMs() - clicked) * 1000.0);
    ::Sleep(30);
  }
  if (!answers.empty()) {
    r.numbers["click_to_picture_us"] = Median(answers);
    r.numbers["click_to_picture_max_us"] = *std::max_element(answers.begin(), answers.end());
    r.numbers["click_to_picture_pairs"] = static_cast<double>(answers.size());
  }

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

// Switches lanxi.exe's 后台模式（不占用鼠标） as its system menu item does.
void ToggleBackgroundMode(const LanxiProgram& player) {
  constexpr WPARAM kBackgroundModeCommand = 0x0120;  // the item's command id
  ::SendMessageW(player.window, WM_SYSCOMMAND, kBackgroundModeCommand, 0);
}

// How a game answers a full clear's clicks, and the figures' prefix.
struct ClearGame {
  std::string key;
  int linkMs = 0;  // how long a linked pair shows before it goes
  bool linkTakesClicks = false;
  int lostClicksPercent = 0;
  int seed = 1;
  bool background = false;  // in background mode (the same deal as the plain clear)
  int frameMs = 0;          // the game's frame clock (--frame-ms); 0: shown at once
  int silentMs = 0;         // a pair stays as it was this long before it goes, ignoring clicks
  std::vector<std::string> options{};  // further options of the game
};

// The practice board that the player's order clears completely, at pace 1, on a game that
// answers as `how` says (figures under its key).
void MeasureFullClear(LanxiProgram& player, Results& r, const ClearGame& how) {
  std::vector<std::string> arguments = {"--layout=clearable", "--seed=" + std::to_string(how.seed),
                                        "--start=play"};
  if (how.linkMs > 0) arguments.push_back("--link-ms=" + std::to_string(how.linkMs));
  if (how.linkTakesClicks) arguments.push_back("--link-takes-clicks");
  if (how.lostClicksPercent > 0) {
    arguments.push_back("--lose-clicks=" + std::to_string(how.lostClicksPercent));
  }
  if (how.frameMs > 0) arguments.push_back("--frame-ms=" + std::to_string(how.frameMs));
  if (how.silentMs > 0) arguments.push_back("--silent-finish-ms=" + std::to_string(how.silentMs));
  arguments.insert(arguments.end(), how.options.begin(), how.options.end());
  const std::string& key = how.key;
  const int linkMs = how.linkMs > 0 ? how.linkMs : how.silentMs;
  const std::unique_ptr<PracticeGame> g = StartGame(arguments, r);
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
  // No hand is on this machine's mouse: a stop for the user's hand is counted, its diagnosis
  // saved on the desktop (the timeline says what the watch saw), and the run goes on from F4.
  double noPair = -1;
  int handStops = 0;
  const double noPairBy = NowMs() + 120000;
  while (noPair < 0 && NowMs() < noPairBy) {
    bool handStop = false;
    WaitUntil(
        [&] {
          const std::string caption = StoredWindowText(player.window);
          handStop = caption == kHandStopCaption;
          if (caption != "1") return handStop;
          noPair = NowMs();
          return true;
        },
        static_cast<int>(noPairBy - NowMs()), 1);
    if (!handStop) break;
    ++handStops;
    std::printf("  %s: stopped for the user's hand\n", key.c_str());
    std::fflush(stdout);
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(player.window, WM_SYSCOMMAND, kSaveDiagnosisCommand, 0, SMTO_NORMAL,
                          60000, &answer);
    PressF4Until(player.window, kRunStarted);
  }
  r.numbers[key + "_hand_stops"] = handStops;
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

  double firstPair = -1, lastPair = -1, removed = -1;
  int pairs = 0;
  std::vector<double> follow;  // from a pair's removal to the next pair
  for (const e2e::LogRecord& e : log) {
    if (e.event == "removed") removed = static_cast<double>(e.t);
    if (e.event != "pair") continue;
    if (removed >= 0) follow.push_back(static_cast<double>(e.t) - removed);
    if (firstPair < 0) firstPair = static_cast<double>(e.t);
    lastPair = static_cast<double>(e.t);
    ++pairs;
  }
  // Clicks the game threw away while it finished a pair, drawn or silent, and clicks on
  // places whose pair had gone before.
  int ignoredDuringLinks = 0, emptied = 0;
  std::set<std::pair<std::int64_t, std::int64_t>> gone;
  for (const e2e::LogRecord& e : log) {
    const std::string reason = e.event == "ignored" ? e.Text("reason") : "";
    ignoredDuringLinks += reason == "linking" || reason == "silent";
    if (e.event == "pair") {
      for (const char* half : {"first", "second"}) {
        const practice::Place p = e.PlaceOf(half);
        gone.insert({p.column, p.row});
      }
    }
    if (e.event == "no_tile" && e.numbers.count("place")) {
      const practice::Place p = e.PlaceOf("place");
      emptied += gone.count({p.column, p.row}) > 0;
    }
  }
  r.flags[key + "_complete"] = won;
  r.numbers[key + "_pairs"] = pairs;
  r.numbers[key + "_refused"] = e2e::CountEvents(log, "refused");
  r.numbers[key + "_no_tile"] = e2e::CountEvents(log, "no_tile");
  r.numbers[key + "_emptied"] = emptied;
  r.numbers[key + "_lost"] = e2e::CountEvents(log, "lost");
  r.numbers[key + "_ignored"] = ignoredDuringLinks;
  if (started >= 0 && pairs > 0) {
    // The run's first tick comes one period after it starts: from there on, the floor.
    r.numbers[key + "_ms"] = lastPair - started;
    r.numbers[key + "_from_f4_ms"] = lastPair - pressed;
    r.numbers[key + "_between_pairs_ms"] = pairs > 1 ? (lastPair - firstPair) / (pairs - 1) : 0;
    r.numbers[key + "_first_to_last_ms"] = lastPair - firstPair;
  }
  if (!won) r.Note("the practice board (" + key + ") was not cleared in time");
  if (!how.background && (linkMs > 0 || how.lostClicksPercent > 0)) {
    r.numbers[key + "_link_ms"] = linkMs;
    if (!follow.empty()) r.numbers[key + "_follow_ms"] = Median(follow);
  }
  if (key != "clear") return;
  if (started >= 0 && noPair >= 0) {
    // From the run's start to its last pair's tick: all but the no-pair tick's own period.
    r.numbers["player_clear_ms"] = noPair - started - r.numbers["timer_period_ms"];
  }
  r.numbers["peak_working_set_kb"] = static_cast<double>(most.peakWorkingSet) / 1024.0;
  r.numbers["working_set_kb"] = static_cast<double>(most.workingSet) / 1024.0;
  r.numbers["gdi_objects"] = most.gdi;
  r.numbers["gdi_objects_peak"] = most.gdiPeak;
}

// The Linux process behind lanxi.exe under this Wine prefix, as a folder of /proc seen through
// Wine's Z: drive; empty when not under Wine or not found. Other Wine prefixes on the machine
// may run a lanxi.exe of their own: the prefix in the environment tells them apart.
std::string LinuxProcFolder(const std::string& comm) {
  wchar_t prefix[1024];
  const DWORD n = ::GetEnvironmentVariableW(L"WINEPREFIX", prefix, 1024);
  if (n == 0 || n >= 1024) return {};
  const std::string wanted = "WINEPREFIX=" + Narrow(std::wstring_view(prefix, n));
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("Z:\\proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string folder = "Z:\\proc\\" + name;
    std::ifstream commFile(folder + "\\comm");
    std::string line;
    if (!std::getline(commFile, line) || line != comm) continue;
    std::ifstream environment(folder + "\\environ", std::ios::binary);
    for (std::string var; std::getline(environment, var, '\0');) {
      if (var == wanted) return folder;
    }
  }
  return {};
}

// A /proc folder's user and system time so far (clock ticks of 10 ms), in ms; -1 unread.
double ProcCpuMs(const std::string& folder) {
  std::ifstream stat(folder + "\\stat");
  std::string text;
  std::getline(stat, text);
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 1));
  std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
  if (f.size() < 13) return -1;  // f[0] is field 3 (state); utime is 14, stime 15
  return (std::stod(f[11]) + std::stod(f[12])) * 10.0;
}

// The process's CPU time so far (user and kernel), in ms. Wine's GetProcessTimes answers
// zeros for another process: then the times come from /proc (`procFolder`).
double CpuMs(HANDLE process, const std::string& procFolder) {
  if (!procFolder.empty()) return ProcCpuMs(procFolder);
  FILETIME created, exited, kernel, user;
  if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1;
  const auto ms = [](FILETIME t) {
    return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) /
           10000.0;
  };
  return ms(kernel) + ms(user);
}

// lanxi.exe's CPU time over `ms` of wall time from now: {cpu, wall}.
std::pair<double, double> CpuOver(HANDLE process, const std::string& procFolder, int ms) {
  const double cpu = CpuMs(process, procFolder), wall = NowMs();
  ::Sleep(ms);
  return {CpuMs(process, procFolder) - cpu, NowMs() - wall};
}

// 只提示（不点击）: lanxi.exe's CPU while the hint's marks wait for the player on a full board,
// and, as the baseline, the same program beside the same game with the hint off.
void MeasureHintWait(LanxiProgram& player, Results& r) {
  constexpr WPARAM kHintOnlyCommand = 0x0140;  // the menu item's command id
  const HANDLE process = player.program->handle();
  const std::string procFolder = LinuxProcFolder("lanxi.exe");
  std::unique_ptr<PracticeGame> g = StartGame({"--layout=full", "--start=play"}, r);
  if (!g) return;
  const auto [idleCpu, idleWall] = CpuOver(process, procFolder, 4000);
  ::SendMessageW(player.window, WM_SYSCOMMAND, kHintOnlyCommand, 0);
  PressAndReleaseKey(VK_F4);
  ::Sleep(1500);  // the board read and the marks up; then only the looks go on
  const auto [cpu, wall] = CpuOver(process, procFolder, 8000);
  PressAndReleaseKey(VK_F4);
  ::SendMessageW(player.window, WM_SYSCOMMAND, kHintOnlyCommand, 0);
  r.numbers["hint_idle_cpu_ms"] = idleCpu;
  r.numbers["hint_idle_wall_ms"] = idleWall;
  r.numbers["hint_wait_cpu_ms"] = cpu;
  r.numbers["hint_wait_wall_ms"] = wall;
}

// The automatic mode's watch loop: its CPU share while a game is in progress and a slow pace
// leaves the run idle, and how soon it reacts when the game leaves play.
void MeasureWatchLoop(WinOs& os, LanxiProgram& player, Results& r) {
  const HANDLE process = player.program->handle();
  const std::string procFolder = LinuxProcFolder("lanxi.exe");
  r.flags["watch_cpu_from_proc"] = !procFolder.empty();
  const HWND instant = player.Control("秒杀");
  if (!instant) {
    r.Note("no 秒杀 button found on lanxi.exe");
    return;
  }
  {
    std::unique_ptr<PracticeGame> g = StartGame({"--layout=full", "--start=play"}, r);
    if (!g) return;
    // The baseline: lanxi.exe beside the same game with the mode off.
    const auto [idleCpu, idleWall] = CpuOver(process, procFolder, 4000);
    r.numbers["idle_cpu_ms"] = idleCpu;
    r.numbers["idle_wall_ms"] = idleWall;
    // 10 s a pair: the measured window ends before the run's first tick.
    if (!player.SetPace("10000") || !player.SwitchAutoPlay(true) ||
        !WaitUntil([&] { return StoredWindowText(player.window) == kRunStarted; }, 10000, 1)) {
      r.Note("the automatic mode did not start a run on the game in play");
      return;
    }
    const auto [cpu, wall] = CpuOver(process, procFolder, 8000);
    r.numbers["watch_cpu_ms"] = cpu;
    r.numbers["watch_wall_ms"] = wall;
    // The same watch in background mode: its probes print the game (and read the screen
    // while a print shows nothing).
    ToggleBackgroundMode(player);
    const auto [backgroundCpu, backgroundWall] = CpuOver(process, procFolder, 8000);
    ToggleBackgroundMode(player);
    r.numbers["watch_background_cpu_ms"] = backgroundCpu;
    r.numbers["watch_background_wall_ms"] = backgroundWall;

    // Reaction with the run idle: the game's process ends, its window gone, and the worker
    // leaves its watch and frees the pace controls.
    g.reset();
    const double closed = NowMs();
    double freed = -1;
    WaitUntil(
        [&] {
          if (!::IsWindowEnabled(instant)) return false;
          freed = NowMs();
          return true;
        },
        10000, 1);
    player.SwitchAutoPlay(false);
    if (freed < 0) {
      r.Note("the pace controls stayed locked after the game was gone");
      return;
    }
    r.numbers["watch_reaction_idle_ms"] = freed - closed;
  }

  // Reaction: a clearable game at the fastest pace, whose won screen stays. The worker stops
  // the run when it sees the game leave play, which frees the pace controls (秒杀 enabled).
  const std::unique_ptr<PracticeGame> g =
      StartGame({"--layout=clearable", "--seed=2", "--start=play", "--won-delay=600000"}, r);
  if (!g) return;
  const WindowHandle window = FromHwnd(WindowOf(*g));
  ScreenProbes probes(os);
  if (!player.SetInstantPace() || !player.SwitchAutoPlay(true) ||
      !WaitUntil([&] { return ::IsWindowEnabled(instant) == FALSE; }, 10000, 1)) {
    r.Note("the automatic mode did not start a run for the reaction");
    return;
  }
  // The baseline: this program's own probe, back to back, sees the game leave play.
  double probed = -1, freed = -1;
  WaitUntil(
      [&] {
        if (probed < 0 && !probes.InProgressScreen(window)) probed = NowMs();
        if (freed < 0 && ::IsWindowEnabled(instant)) freed = NowMs();
        return probed >= 0 && freed >= 0;
      },
      120000, 1);
  const std::optional<e2e::LogRecord> won = g->WaitForEvent("won", 1000);
  player.SwitchAutoPlay(false);
  if (!won || probed < 0 || freed < 0) {
    r.Note("the reaction to the won screen was not seen");
    return;
  }
  r.numbers["watch_reaction_ms"] = freed - static_cast<double>(won->t);
  r.numbers["watch_probe_sees_ms"] = probed - static_cast<double>(won->t);
}

// Threads that keep the machine's cores busy while they live, as other programs would.
class BusyLoops {
 public:
  explicit BusyLoops(int count) {
    for (int i = 0; i < count; ++i)
      threads_.emplace_back([this] {
        volatile std::uint64_t n = 0;
        while (!stop_.load(std::memory_order_relaxed)) n = n + 1;
      });
  }
  ~BusyLoops() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// The same clear `runs` times (with `busyLoops` busy threads beside it): each run's figures
// under `key`_1.. and the slowest run's time under `key`_max_ms, its ratio's basis the pairs
// of that run.
void MeasureRepeatedClear(LanxiProgram& player, Results& r, ClearGame how, int runs,
                          int busyLoops) {
  const std::string key = how.key;
  double slowest = -1, slowestPairs = 0;
  int complete = 0;
  for (int i = 1; i <= runs; ++i) {
    how.key = key + "_" + std::to_string(i);
    {
      const BusyLoops busy(busyLoops);
      MeasureFullClear(player, r, how);
    }
    const double ms = r.numbers[how.key + "_ms"];
    complete += r.flags[how.key + "_complete"];
    if (ms > slowest) {
      slowest = ms;
      slowestPairs = r.numbers[how.key + "_pairs"];
    }
    std::printf("  %s: %.0f ms, %.0f pairs, %.0f hand stops\n", how.key.c_str(), ms,
                r.numbers[how.key + "_pairs"], r.numbers[how.key + "_hand_stops"]);
    std::fflush(stdout);
  }
  r.numbers[key + "_max_ms"] = slowest;
  r.numbers[key + "_max_pairs"] = slowestPairs;
  r.numbers[key + "_runs"] = runs;
  r.numbers[key + "_busy_loops"] = busyLoops;
  r.flags[key + "_complete"] = complete == runs;
}

// The full clears: the same deal six ways (no links, in background mode, links drawn 150 ms
// while the game takes clicks, losing its last pair's second click, links that block clicks
// for 150 ms, pairs that stay as they were for 150 ms and block clicks), another deal losing
// 5 % of the clicks, the first deal behind a frame clock, and the plain clear repeated and
// beside busy loops. The games that block clicks come last: the player keeps what it learnt
// of them for its whole run.
void MeasureClears(LanxiProgram& player, Results& r, int frameMs, int repeats, int busyLoops,
                   int busyRuns, const std::set<std::string>& only) {
  const auto wanted = [&](const std::string& key) { return only.empty() || only.count(key) > 0; };
  // The plain clear's deal losing exactly its last pair's second click (the 208th click on
  // the board when none goes astray), on a game whose selection shows over the whole tile:
  // the first tile stays selected and no longer looks like its kind.
  ClearGame lastLost{"last_lost_clear"};
  lastLost.options = {"--lose-click=208", "--selection-on-face"};
  for (const ClearGame& how :
       {ClearGame{"clear"}, ClearGame{"background_clear", 0, false, 0, 1, true},
        ClearGame{"drawn_clear", 150, true}, ClearGame{"lossy_clear", 0, false, 5, 15}, lastLost}) {
    if (!wanted(how.key)) continue;
    if (how.background) ToggleBackgroundMode(player);
    MeasureFullClear(player, r, how);
    if (how.background) ToggleBackgroundMode(player);
    std::printf(
        "full clear (%s): %.0f ms, %.0f pairs, %.0f refused, %.0f ignored, %.1f ms a pair "
        "(the tick period; the pace is %.0f ms)\n",
        how.key.c_str(), r.numbers[how.key + "_ms"], r.numbers[how.key + "_pairs"],
        r.numbers[how.key + "_refused"], r.numbers[how.key + "_ignored"],
        r.numbers[how.key + "_between_pairs_ms"], r.numbers["timer_period_ms"]);
    std::fflush(stdout);
  }
  if (wanted("frame_clear")) {
    ClearGame framed{"frame_clear"};
    framed.frameMs = frameMs;
    r.numbers["frame_ms"] = frameMs;
    MeasureFullClear(player, r, framed);
    std::printf("full clear (frame_clear, %d ms frames): %.0f ms, %.0f pairs\n", frameMs,
                r.numbers["frame_clear_ms"], r.numbers["frame_clear_pairs"]);
  }
  if (wanted("repeat_clear"))
    MeasureRepeatedClear(player, r, ClearGame{"repeat_clear"}, repeats, 0);
  if (wanted("busy_clear"))
    MeasureRepeatedClear(player, r, ClearGame{"busy_clear"}, busyRuns, busyLoops);
  // Games that throw clicks away while they finish a pair: one draws its link, the other
  // shows nothing at all until the pair goes.
  ClearGame silent{"silent_clear"};
  silent.silentMs = 150;
  for (const ClearGame& how : {ClearGame{"linked_clear", 150}, silent}) {
    if (!wanted(how.key)) continue;
    MeasureFullClear(player, r, how);
    std::printf(
        "full clear (%s): %.0f ms first to last pair, %.0f pairs, %.0f refused, %.0f "
        "ignored\n",
        how.key.c_str(), r.numbers[how.key + "_first_to_last_ms"], r.numbers[how.key + "_pairs"],
        r.numbers[how.key + "_refused"], r.numbers[how.key + "_ignored"]);
    std::fflush(stdout);
  }
}

// The automatic mode across a reshuffle: from the last pair before the board got stuck to the
// first pair on the reshuffled board, on full-layout deals that the first-pair order strands,
// at the soak's pace of 50 ms, by the lanxi.exe at `exe` (empty: this build's), against a game
// slowed by `slowness`. Figures under `key`: the median, how many reshuffles, and the clicks
// on the confirmation's place while none showed.
void MeasureReshuffleGap(Results& r, const std::wstring& exe, const std::string& key,
                         const std::vector<std::string>& slowness) {
  std::vector<double> gaps;
  int unseen = 0;
  for (const int seed : {21, 22}) {
    std::vector<std::string> arguments = {"--layout=full", "--seed=" + std::to_string(seed),
                                          "--start=play", "--won-delay=600000"};
    arguments.insert(arguments.end(), slowness.begin(), slowness.end());
    std::unique_ptr<PracticeGame> g = StartGame(arguments, r);
    if (!g) continue;
    LanxiProgram player;
    player.exePath = exe;
    if (!player.Start() || !player.SetPace("50") || !player.SwitchAutoPlay(true)) {
      r.Note(key + ": lanxi.exe did not start its automatic mode");
      e2e::EndPlayerAndGame(player, g, false);
      continue;
    }
    std::vector<e2e::LogRecord> log;
    const bool won = WaitUntil(
        [&] {
          log = g->Log();
          return e2e::CountEvents(log, "won") > 0;
        },
        180000, 200);
    if (!won) r.Note(key + ": deal " + std::to_string(seed) + " not won in time");
    double lastPair = -1, stuckAfter = -1;
    bool reshuffled = false;
    for (const e2e::LogRecord& e : log) {
      if (e.event == "reshuffle_asked" && stuckAfter < 0) stuckAfter = lastPair;
      if (e.event == "reshuffle") reshuffled = true;
      if (e.event == "confirm_unseen") ++unseen;
      if (e.event != "pair") continue;
      if (reshuffled && stuckAfter >= 0) gaps.push_back(static_cast<double>(e.t) - stuckAfter);
      if (reshuffled) stuckAfter = -1;
      reshuffled = false;
      lastPair = static_cast<double>(e.t);
    }
    e2e::EndPlayerAndGame(player, g, false);
  }
  r.numbers[key + "_ms"] = Median(gaps);
  r.numbers[key + "_reshuffles"] = static_cast<double>(gaps.size());
  r.numbers[key + "_unseen_confirmations"] = unseen;
  std::printf("%s: %.0f ms median over %zu reshuffles, %d unseen confirmations clicked\n",
              key.c_str(), Median(gaps), gaps.size(), unseen);
  std::fflush(stdout);
}

// Each reshuffle figure by this build and by the baseline lanxi.exe (when given).
void MeasureReshuffles(Results& r, const std::wstring& baselineExe) {
  const std::vector<std::string> slow = {"--reshuffle-ms=500", "--confirm-delay-ms=300"};
  MeasureReshuffleGap(r, L"", "reshuffle_gap", {});
  MeasureReshuffleGap(r, L"", "slow_reshuffle_gap", slow);
  if (baselineExe.empty()) return;
  MeasureReshuffleGap(r, baselineExe, "baseline_reshuffle_gap", {});
  MeasureReshuffleGap(r, baselineExe, "baseline_slow_reshuffle_gap", slow);
}

}  // namespace
}  // namespace lanxi::bench

int wmain(int argc, wchar_t** argv) {
  using namespace lanxi::bench;
  std::wstring out = L"windows.json";
  // The frame clock of the frame-clock clears, how often that clear is repeated, and how many
  // busy loops run beside its runs under load; --clears-only: the full clears alone (for a
  // baseline lanxi.exe beside this program).
  int frameMs = 16, repeats = 5, busyLoops = 2, busyRuns = 3;
  bool clearsOnly = false;
  // --only-reshuffles: the reshuffle figures alone; --baseline-lanxi: the baseline build's
  // lanxi.exe, measured beside this one's for the reshuffle figures.
  bool onlyReshuffles = false;
  std::wstring baselineLanxi;
  bool hintOnly = false;   // --hint-only: the hint's figures alone
  bool watchOnly = false;  // --watch-only: the watch loop's figures alone
  bool readsOnly = false;  // --reads-only: the probe's and the cell reads' figures alone
  // --clears KEY,KEY: with --clears-only, these full clears alone (clear, background_clear,
  // drawn_clear, lossy_clear, last_lost_clear, frame_clear, repeat_clear, busy_clear,
  // linked_clear, silent_clear).
  std::set<std::string> onlyClears;
  for (int i = 1; i < argc; ++i) {
    const std::wstring a = argv[i];
    if (a == L"--clears-only") clearsOnly = true;
    if (a == L"--only-reshuffles") onlyReshuffles = true;
    if (a == L"--hint-only") hintOnly = true;
    if (a == L"--watch-only") watchOnly = true;
    if (a == L"--reads-only") readsOnly = true;
    if (i + 1 >= argc) continue;
    if (a == L"--out") out = argv[i + 1];
    if (a == L"--frame-ms") frameMs = _wtoi(argv[i + 1]);
    if (a == L"--repeats") repeats = std::max(1, _wtoi(argv[i + 1]));
    if (a == L"--busy-loops") busyLoops = std::max(0, _wtoi(argv[i + 1]));
    if (a == L"--busy-runs") busyRuns = std::max(1, _wtoi(argv[i + 1]));
    if (a == L"--baseline-lanxi") baselineLanxi = argv[i + 1];
    if (a == L"--clears") {
      std::stringstream keys(lanxi::Narrow(argv[i + 1]));
      for (std::string key; std::getline(keys, key, ',');) onlyClears.insert(key);
    }
  }

  Results r;
  if (onlyReshuffles) {
    MeasureReshuffles(r, baselineLanxi);
    return r.Write(out) ? 0 : 1;
  }
  lanxi::WinOs os;
  if (hintOnly) {
    if (std::optional<LanxiProgram> player = StartPlayer(r)) MeasureHintWait(*player, r);
    std::printf("hint waiting: %.0f ms CPU in %.0f ms (hint off: %.0f ms in %.0f ms)\n",
                r.numbers["hint_wait_cpu_ms"], r.numbers["hint_wait_wall_ms"],
                r.numbers["hint_idle_cpu_ms"], r.numbers["hint_idle_wall_ms"]);
    return r.Write(out) ? 0 : 1;
  }
  if (watchOnly) {
    if (std::optional<LanxiProgram> player = StartPlayer(r)) MeasureWatchLoop(os, *player, r);
    std::printf("watch loop: %.0f ms CPU in %.0f ms\n", r.numbers["watch_cpu_ms"],
                r.numbers["watch_wall_ms"]);
    return r.Write(out) ? 0 : 1;
  }
  MeasureTimerPeriod(r);
  std::printf("timer period %.2f ms\n", r.numbers["timer_period_ms"]);
  if (clearsOnly) {
    if (std::optional<LanxiProgram> player = StartPlayer(r)) {
      // A run stopped by F4 stays stopped: the next game is cleared by the next F4 alone.
      player->SetChecked("防止断链", false);
      MeasureClears(*player, r, frameMs, repeats, busyLoops, busyRuns, onlyClears);
    }
    return r.Write(out) ? 0 : 1;
  }
  if (!readsOnly) {
    MeasureTick(os, r);
    std::printf("no-pair tick %.0f us (%.0f without trims)\n", r.numbers["tick_us"],
                r.numbers["tick_no_trim_us"]);
  }
  MeasureProbe(os, r);
  std::printf("snapshot %.0f us, probe %.0f us, two cell reads %.0f us\n", r.numbers["snapshot_us"],
              r.numbers["probe_us"], r.numbers["cell_reads_us"]);
  std::printf("calls to the system: %.2f a probe, %.2f a cell read\n",
              r.numbers["probe_system_calls"], r.numbers["cell_read_system_calls"]);
  std::fflush(stdout);
  if (readsOnly) return r.Write(out) ? 0 : 1;
  if (std::optional<LanxiProgram> player = StartPlayer(r)) {
    MeasureF4(os, *player, r);
    std::printf("F4 %.1f ms (first %.1f ms)\n", r.numbers["f4_ms"], r.numbers["f4_first_ms"]);
    std::fflush(stdout);
    MeasureClears(*player, r, frameMs, repeats, busyLoops, busyRuns, onlyClears);
    MeasureWatchLoop(os, *player, r);
    std::printf("watch loop: %.0f ms CPU in %.0f ms, reaction %.1f ms\n", r.numbers["watch_cpu_ms"],
                r.numbers["watch_wall_ms"], r.numbers["watch_reaction_ms"]);
    MeasureHintWait(*player, r);
    std::printf("hint waiting: %.0f ms CPU in %.0f ms\n", r.numbers["hint_wait_cpu_ms"],
                r.numbers["hint_wait_wall_ms"]);
    player->program->Kill();  // the reshuffle figures start players of their own
  }
  MeasureReshuffles(r, baselineLanxi);
  if (!r.Write(out)) {
    std::fprintf(stderr, "cannot write the results\n");
    return 1;
  }
  return 0;
}
