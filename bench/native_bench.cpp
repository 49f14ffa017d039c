// Native figures: board analysis and the no-pair tick, each beside its plain baseline in the
// same run. Before timing anything it checks that the fast code gives exactly the baseline's
// results on the measured boards, and fails otherwise.
//
//   lanxi_bench [--checks_out=FILE] [benchmark flags]   time every case (Google Benchmark)
//   lanxi_bench --plans=COUNT --plans_out=FILE          the board planner's figures on COUNT
//               [--plans_deep=POSITIONS]                 deals of each kind, as JSON (the
//                                                        open 26-kind ones searched again
//                                                        with 1,000,000 positions)
//   lanxi_bench --count=CASE                             run one case once, collecting only
//                                                        inside it (for callgrind)
//   lanxi_bench --modelled_clears_out=FILE               the instant clear of the full board
//                                                        on the modelled clocks, as JSON
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_boards.h"
#include "bench/bench_os.h"
#include "bench/modelled_clear.h"
#include "bench/plan_figures.h"
#include "board/board_capture.h"
#include "board/board_capture_reference.h"
#include "game/game_window.h"
#include "image/bitmap.h"
#include "image/compress.h"
#include "player/clearing_tick.h"
#include "solver/pair_finder.h"
#include "state/control_model.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LANXI_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define LANXI_TOGGLE_COLLECT() \
  do {                         \
  } while (false)
#endif

namespace lanxi::bench {
namespace {

// Everything the cases work on, made once.
struct Fixture {
  Bitmap fullCapture;              // the full board's window
  BoardGrid heldGrid;              // analysed once: the empty-cell reference is held
  std::vector<Bytes> fullSamples;  // the 209 samples of the full board, in scan order
  BoardGrid noPairGrid;
  GameWindowState game;
  ControlModel controls;
  NullOs os;

  Fixture() {
    fullCapture.LoadBmpBytes(BoardSnapshot(FullBoard()));
    AnalyseBoard(fullCapture, heldGrid);
    for (const BoardCell& cell : heldGrid.cells) fullSamples.push_back(cell.sample);
    noPairGrid = GridOf(NoPairBoard());
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// One repetition of each case. Each analysis case works on its own grid, as the program
// does: a held reference for the held cases, nothing held for the first analysis.
struct Case {
  std::function<void(Fixture&)> run;
};

void AnalyseHeld(Fixture& f, void (*analyse)(const Bitmap&, BoardGrid&)) {
  static BoardGrid grid;
  if (grid.emptyReference.empty()) grid = f.heldGrid;
  grid.kindCounter = 0;  // as the capture before each analysis does
  analyse(f.fullCapture, grid);
  benchmark::DoNotOptimize(grid.kindCounter);
}

void AnalyseFresh(Fixture& f, void (*analyse)(const Bitmap&, BoardGrid&)) {
  auto grid = std::make_unique<BoardGrid>();
  analyse(f.fullCapture, *grid);
  benchmark::DoNotOptimize(grid->kindCounter);
}

const std::map<std::string, Case>& Cases() {
  static const std::map<std::string, Case> cases = {
      {"analysis_held/fast", {[](Fixture& f) { AnalyseHeld(f, AnalyseBoard); }}},
      {"analysis_held/reference", {[](Fixture& f) { AnalyseHeld(f, AnalyseBoardReference); }}},
      {"first_analysis/fast", {[](Fixture& f) { AnalyseFresh(f, AnalyseBoard); }}},
      {"first_analysis/reference", {[](Fixture& f) { AnalyseFresh(f, AnalyseBoardReference); }}},
      {"sample_size/fast", {[](Fixture& f) {
         for (const Bytes& s : f.fullSamples) benchmark::DoNotOptimize(CompressedSize(s));
       }}},
      {"sample_size/compress2", {[](Fixture& f) {
         for (const Bytes& s : f.fullSamples) benchmark::DoNotOptimize(CompressBytes(s).size());
       }}},
      {"no_pair_tick",
       {[](Fixture& f) { EliminationTick(f.noPairGrid, f.game, f.controls, f.os); }}},
  };
  return cases;
}

// --- checks --------------------------------------------------------------------------------

bool SameGrid(const BoardGrid& a, const BoardGrid& b) {
  if (a.kindCounter != b.kindCounter || a.emptyReference != b.emptyReference) return false;
  for (int index = 1; index <= kCellCount; ++index) {
    if (a.At(index).kind != b.At(index).kind || a.At(index).sample != b.At(index).sample) {
      return false;
    }
  }
  return true;
}

struct Checks {
  bool heldIdentical = false;
  bool firstIdentical = false;
  bool sizesIdentical = false;
  int referenceIndex = 0;  // where the first analysis took the empty-cell reference
  int sizesMeasured = 0;   // distinct samples up to and including it
  int kinds = 0;
  long long tickTrims = 0;         // working-set trims of one no-pair tick
  long long tickBlockedWalks = 0;  // its blocked walks: what it trimmed when each one trimmed
  bool tickFoundNoPair = false;
};

Checks RunChecks(Fixture& f) {
  Checks c;
  BoardGrid fast = f.heldGrid, reference = f.heldGrid;
  fast.kindCounter = reference.kindCounter = 0;
  AnalyseBoard(f.fullCapture, fast);
  AnalyseBoardReference(f.fullCapture, reference);
  c.heldIdentical = SameGrid(fast, reference);
  c.kinds = fast.kindCounter;

  auto freshFast = std::make_unique<BoardGrid>();
  auto freshReference = std::make_unique<BoardGrid>();
  AnalyseBoard(f.fullCapture, *freshFast);
  AnalyseBoardReference(f.fullCapture, *freshReference);
  c.firstIdentical = SameGrid(*freshFast, *freshReference);

  c.sizesIdentical = true;
  std::vector<Bytes> seen;
  for (int index = 1; index <= kCellCount; ++index) {
    const Bytes& s = f.fullSamples[index - 1];
    if (CompressedSize(s) != static_cast<std::int32_t>(CompressBytes(s).size())) {
      c.sizesIdentical = false;
    }
    if (c.referenceIndex == 0) {
      bool known = false;
      for (const Bytes& earlier : seen) known = known || earlier == s;
      if (!known) {
        seen.push_back(s);
        ++c.sizesMeasured;
      }
      if (s == freshFast->emptyReference) c.referenceIndex = index;
    }
  }

  BoardGrid tickGrid = f.noPairGrid;
  NullOs os;
  GameWindowState game;
  ControlModel controls;
  EliminationTick(tickGrid, game, controls, os);
  c.tickTrims = os.trims;
  c.tickBlockedWalks = FindFirstPair(f.noPairGrid).blockedWalks;
  c.tickFoundNoPair = game.NoPairCount() == 1 && SameGrid(tickGrid, f.noPairGrid);
  return c;
}

bool WriteChecks(const Checks& c, const char* path) {
  std::FILE* out = std::fopen(path, "w");
  if (!out) return false;
  std::fprintf(
      out,
      "{\"held_identical\": %s, \"first_identical\": %s, \"sizes_identical\": %s,\n"
      " \"reference_index\": %d, \"sizes_measured\": %d, \"kinds\": %d,\n"
      " \"tick_trims\": %lld, \"tick_trims_per_walk\": %lld, \"tick_found_no_pair\": %s}\n",
      c.heldIdentical ? "true" : "false", c.firstIdentical ? "true" : "false",
      c.sizesIdentical ? "true" : "false", c.referenceIndex, c.sizesMeasured, c.kinds, c.tickTrims,
      c.tickBlockedWalks, c.tickFoundNoPair ? "true" : "false");
  return std::fclose(out) == 0;
}

int CountOne(const std::string& name) {
  const auto found = Cases().find(name);
  if (found == Cases().end()) {
    std::fprintf(stderr, "no case %s\n", name.c_str());
    return 2;
  }
  Fixture& f = TheFixture();
  found->second.run(f);  // warm: lazily made state (deflate stream, held grid) is in place
  LANXI_TOGGLE_COLLECT();
  found->second.run(f);
  LANXI_TOGGLE_COLLECT();
  return 0;
}

// The modelled clears, printed and written to `out`; fails when one does not clear the board.
int ModelledClears(const char* out) {
  const std::vector<ModelledClear> clears = MeasureModelledClears();
  bool cleared = true;
  for (const ModelledClear& c : clears) {
    std::printf(
        "%s: %d pairs in %lld ms (%.2f x 104 x 10 ms; the first after %lld ms), median tick "
        "%d us, %.1f area reads a pair%s\n",
        c.name.c_str(), c.pairs, static_cast<long long>(c.clearMs), c.clearMs / 1040.0,
        static_cast<long long>(c.firstPairMs), c.medianTickUs, c.areaReadsAPair,
        c.cleared ? "" : " NOT CLEARED");
    cleared = cleared && c.cleared;
  }
  if (!WriteModelledClears(clears, out)) {
    std::fprintf(stderr, "cannot write %s\n", out);
    return 1;
  }
  return cleared ? 0 : 1;
}

double Min(const std::vector<double>& v) {
  double m = v.empty() ? 0 : v.front();
  for (double x : v) m = x < m ? x : m;
  return m;
}

}  // namespace
}  // namespace lanxi::bench

int main(int argc, char** argv) {
  using namespace lanxi::bench;
  std::vector<char*> rest;
  const char* checksOut = nullptr;
  const char* plansOut = nullptr;
  int plans = 0;
  long long deep = 1'000'000;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--plans=", 8) == 0) {
      plans = std::atoi(argv[i] + 8);
      continue;
    }
    if (std::strncmp(argv[i], "--plans_deep=", 13) == 0) {
      deep = std::atoll(argv[i] + 13);
      continue;
    }
    if (std::strncmp(argv[i], "--plans_out=", 12) == 0) {
      plansOut = argv[i] + 12;
      continue;
    }
    if (std::strncmp(argv[i], "--count=", 8) == 0) return CountOne(argv[i] + 8);
    if (std::strncmp(argv[i], "--modelled_clears_out=", 22) == 0) {
      return ModelledClears(argv[i] + 22);
    }
    if (std::strncmp(argv[i], "--checks_out=", 13) == 0) {
      checksOut = argv[i] + 13;
    } else {
      rest.push_back(argv[i]);
    }
  }

  if (plans > 0) {
    const std::vector<PlanFigures> figures = MeasurePlans(plans, deep);
    for (const PlanFigures& p : figures)
      std::printf(
          "plans: %s: first-pair %.3f planner %.3f unclearable %.3f p50 %.2f ms p99 "
          "%.2f ms (processor p50 %.2f ms p99 %.2f ms); deep search cleared %d, left %d open\n",
          p.deals.c_str(), p.firstPairShare, p.plannerShare, p.unclearableShare, p.p50Ms, p.p99Ms,
          p.cpuP50Ms, p.cpuP99Ms, p.deepCleared, p.deepUnknown);
    if (plansOut && !WritePlanFigures(figures, plansOut)) {
      std::fprintf(stderr, "cannot write %s\n", plansOut);
      return 1;
    }
    return 0;
  }

  Fixture& f = TheFixture();
  const Checks checks = RunChecks(f);
  std::printf("checks: held grid identical %s, first analysis identical %s, sizes identical %s\n",
              checks.heldIdentical ? "yes" : "NO", checks.firstIdentical ? "yes" : "NO",
              checks.sizesIdentical ? "yes" : "NO");
  if (checksOut && !WriteChecks(checks, checksOut)) {
    std::fprintf(stderr, "cannot write %s\n", checksOut);
    return 1;
  }
  if (!checks.heldIdentical || !checks.firstIdentical || !checks.sizesIdentical ||
      !checks.tickFoundNoPair) {
    std::fprintf(stderr, "the fast code does not give the baseline's results\n");
    return 1;
  }

  for (const auto& [name, c] : Cases()) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [&c, &f](benchmark::State& state) {
                                   for (auto _ : state) c.run(f);
                                 })
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", Min);
  }
  int benchArgc = static_cast<int>(rest.size());
  benchmark::Initialize(&benchArgc, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
