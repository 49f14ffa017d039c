#!/usr/bin/env bash
# `make bench`: builds the benchmarks in release mode, measures every figure beside its
# baseline taken in the same run, prints the table and writes build/bench/summary.json.
#   native: Google Benchmark times and callgrind instruction counts (lanxi_bench)
#   Windows: the real programs under Wine on a private Xvfb display (lanxi_bench_win.exe)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-2}
out=build/bench
rm -rf "$out"
mkdir -p "$out"

echo "== native release build"
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs" --target lanxi_bench >"$out/build-native.log" 2>&1 ||
  { cat "$out/build-native.log"; exit 1; }
bin=build/release/bin

echo "== native timings"
"$bin/lanxi_bench" --checks_out="$out/checks.json" \
  --benchmark_out="$out/native.json" --benchmark_out_format=json \
  --benchmark_repetitions=5 --benchmark_min_time=0.1 --benchmark_report_aggregates_only=true \
  --benchmark_display_aggregates_only=true 2>"$out/native.err" | grep -E '^(checks|Benchmark|-|.*_min )' || true
[ -s "$out/native.json" ] || { echo "the native benchmarks failed"; exit 1; }

echo "== board planner on 1,000 seeded deals of each kind"
"$bin/lanxi_bench" --plans=1000 --plans_out="$out/plans.json" || echo "the planner figures failed"

echo "== the instant clear of the full board on the modelled clocks (simulated time)"
"$bin/lanxi_bench" --modelled_clears_out="$out/modelled_clears.json" ||
  echo "the modelled clears failed"

echo "== native instruction counts (callgrind)"
for c in analysis_held/fast analysis_held/reference first_analysis/fast \
         first_analysis/reference no_pair_tick; do
  valgrind --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$out/callgrind.${c//\//.}.out" "$bin/lanxi_bench" --count="$c" \
    >/dev/null 2>&1 || echo "callgrind failed on $c"
done

echo "== Windows programs under Wine"
if [ -f ui/CMakeLists.txt ] && [ -f practice/CMakeLists.txt ] && [ -f os/CMakeLists.txt ]; then
  if cmake --preset bench-windows >"$out/build-windows.log" 2>&1 &&
     cmake --build --preset bench-windows -j"$jobs" \
       --target lanxi kyodaiRPG lanxi_bench_win >>"$out/build-windows.log" 2>&1; then
    wbin=build/bench-windows/bin
    # The frame clock of the frame-clock clear, the repeats of the plain clear and the busy
    # loops beside its runs under load.
    clears=(--frame-ms 16 --repeats 5 --busy-loops 2 --busy-runs 3)
    if [ -n "${LANXI_BASELINE_BIN:-}" ] && [ -f "$LANXI_BASELINE_BIN/lanxi.exe" ]; then
      # The full clears of a baseline lanxi.exe in the same run, against this tree's practice
      # game (it has the frame clock): the measuring program finds the programs beside it.
      echo "== baseline lanxi.exe ($LANXI_BASELINE_BIN): the full clears"
      bbin="$out/baseline-bin"
      mkdir -p "$bbin"
      cp "$wbin"/*.exe "$wbin"/*.dll "$bbin"/ 2>/dev/null || true
      cp "$LANXI_BASELINE_BIN/lanxi.exe" "$bbin/lanxi.exe"
      timeout 900 tools/with-display.sh wine "$bbin/lanxi_bench_win.exe" --clears-only \
        "${clears[@]}" --out "$out/windows_baseline.json" || echo "the baseline measurements failed"
    fi
    # The reshuffle figures run the baseline lanxi.exe beside this one's, in the same run.
    baseline_args=()
    if [ -n "${LANXI_BASELINE_BIN:-}" ] && [ -f "$LANXI_BASELINE_BIN/lanxi.exe" ]; then
      baseline_args=(--baseline-lanxi "Z:$(cd "$LANXI_BASELINE_BIN" && pwd)/lanxi.exe")
    fi
    timeout 1500 tools/with-display.sh wine "$wbin/lanxi_bench_win.exe" \
      --bin "$wbin" "${clears[@]}" --out "$out/windows.json" "${baseline_args[@]}" ||
      echo "the Windows measurements failed"
  else
    tail -30 "$out/build-windows.log"
    echo "the Windows build failed: Windows figures not available"
  fi
else
  echo "lanxi.exe or the practice game is not in this tree yet: Windows figures not available"
fi

echo "== summary ($out/summary.json)"
python3 tools/bench_summary.py "$out"
