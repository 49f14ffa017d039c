#include "bench/plan_figures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>

#include "practice/layouts.h"
#include "solver/board_plan.h"
#include "solver/pair_finder.h"

namespace lanxi::bench {

namespace {

BoardGrid GridOf(const practice::Board& board) {
  BoardGrid grid;
  for (int i = 0; i < kCellCount; ++i) grid.cells[i].kind = board.kinds[i];
  return grid;
}

// The clearing timer's order: the first pair, taken, again and again.
bool FirstPairOrderClears(BoardGrid grid) {
  while (const std::optional<TilePair> pair = FindFirstPair(grid).pair)
    grid.At(pair->first).kind = grid.At(pair->second).kind = 0;
  return std::all_of(grid.cells.begin(), grid.cells.end(),
                     [](const BoardCell& cell) { return cell.kind == 0; });
}

// This thread's processor time: on a machine shared with other work the wall clock measures
// the others too.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

PlanFigures Measure(const std::string& name, int count, long long deepBudget,
                    const std::function<BoardGrid(std::uint64_t)>& deal) {
  PlanFigures f;
  f.deals = name;
  f.count = count;
  f.budget = PlanBudget{}.positions;
  f.deepBudget = deepBudget;
  std::vector<double> ms, cpuMs;
  int firstPair = 0, planned = 0, unclearable = 0;
  for (std::uint64_t seed = 1; seed <= static_cast<std::uint64_t>(count); ++seed) {
    const BoardGrid grid = deal(seed);
    firstPair += FirstPairOrderClears(grid);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    const BoardPlan plan = PlanBoard(grid);
    cpuMs.push_back(ThreadCpuMs() - cpuStart);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
    planned += plan.complete;
    unclearable += plan.exhausted;
    if (deepBudget > 0 && !plan.complete && !plan.exhausted) {
      const BoardPlan deep = PlanBoard(grid, PlanBudget{deepBudget});
      f.deepCleared += deep.complete;
      f.deepUnknown += !deep.complete && !deep.exhausted;
    }
  }
  std::sort(ms.begin(), ms.end());
  std::sort(cpuMs.begin(), cpuMs.end());
  f.cpuP50Ms = cpuMs[cpuMs.size() / 2];
  f.cpuP99Ms = cpuMs[cpuMs.size() * 99 / 100];
  f.firstPairShare = double(firstPair) / count;
  f.plannerShare = double(planned) / count;
  f.unclearableShare = double(unclearable) / count;
  f.p50Ms = ms[ms.size() / 2];
  f.p99Ms = ms[ms.size() * 99 / 100];
  f.maxMs = ms.back();
  return f;
}

// 104 pairs of `kinds` kinds on random places of the board (one place stays empty), on a seed
// stream apart from the practice game's deals.
BoardGrid GeneratedDeal(std::uint64_t seed, int kinds) {
  return GridOf(practice::RandomBoard(seed * 7919 + kinds, practice::kFullPairs, kinds));
}

}  // namespace

std::vector<PlanFigures> MeasurePlans(int count, long long deepBudget) {
  return {
      Measure("26 kinds", count, deepBudget,
              [](std::uint64_t seed) { return GeneratedDeal(seed, 26); }),
      Measure("36 kinds", count, 0, [](std::uint64_t seed) { return GeneratedDeal(seed, 36); }),
      Measure("practice deals", count, 0,
              [](std::uint64_t seed) {
                return GridOf(practice::DealLayout(practice::Layout::kFull, seed, {}).board);
              }),
  };
}

bool WritePlanFigures(const std::vector<PlanFigures>& figures, const char* path) {
  std::FILE* out = std::fopen(path, "w");
  if (!out) return false;
  std::fprintf(out, "[\n");
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const PlanFigures& f = figures[i];
    std::fprintf(out,
                 " {\"deals\": \"%s\", \"count\": %d, \"first_pair_share\": %.4f, "
                 "\"planner_share\": %.4f, \"unclearable_share\": %.4f, \"p50_ms\": %.3f, "
                 "\"p99_ms\": %.3f, \"max_ms\": %.3f, \"budget\": %lld, \"deep_budget\": %lld, "
                 "\"deep_cleared\": %d, \"deep_unknown\": %d, \"cpu_p50_ms\": %.3f, "
                 "\"cpu_p99_ms\": %.3f}%s\n",
                 f.deals.c_str(), f.count, f.firstPairShare, f.plannerShare, f.unclearableShare,
                 f.p50Ms, f.p99Ms, f.maxMs, f.budget, f.deepBudget, f.deepCleared, f.deepUnknown,
                 f.cpuP50Ms, f.cpuP99Ms, i + 1 < figures.size() ? "," : "");
  }
  std::fprintf(out, "]\n");
  return std::fclose(out) == 0;
}

}  // namespace lanxi::bench
