#!/usr/bin/env bash
# Runs the Wine suite again and again to catch tests that fail only now and then, and says
# which failed how often.
#   N=5 (runs), LANXI_BUSY=0 (busy loops beside it, e.g. 2), TESTS=regex (CTest names; the
#   default is every test of the cross build: core, Win32, end-to-end, scaled display, soak).
# Each run gets its own display and Wine prefix; every run's output stays in
# build/test-repeat/run-K.log, and the practice games' logs of that run in run-K-games/.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${N:-5}
busy=${LANXI_BUSY:-0}
tests=${TESTS:-.}
out="$root/build/test-repeat"
rm -rf "$out"
mkdir -p "$out"

. "$root/tools/busy-loops.sh"
start_busy "$busy"

failed_runs=0
start=$(date +%s)
for ((k = 1; k <= runs; k++)); do
  log="$out/run-$k.log"
  games="$out/run-$k-games"
  mkdir -p "$games"
  t0=$(date +%s)
  # Every practice game's log is kept (a Windows path for the programs under Wine).
  (cd "$root" && LANXI_KEEP_LOGS="Z:${games//\//\\}" tools/with-display.sh ctest --preset windows \
    -R "$tests") >"$log" 2>&1
  status=$?
  # A gtest failure names its test; a CTest entry that died without one (a crash, a timeout)
  # is named by its CTest name.
  names=$(sed -n 's/\r$//; s/^\[  FAILED  \] \([A-Za-z0-9_./]*\).*/\1/p' "$log" | sort -u)
  if [ "$status" -ne 0 ] && [ -z "$names" ]; then
    names=$(sed -n 's/.*- \([A-Za-z0-9_]*\) (\(Failed\|Timeout\|SEGFAULT\|Child aborted\|Exception\)).*/ctest:\1/p' "$log" | sort -u)
    [ -n "$names" ] || names="(run $k failed without a test's name)"
  fi
  if [ "$status" -ne 0 ]; then
    failed_runs=$((failed_runs + 1))
    printf '%s\n' "$names" >>"$out/failures.txt"
  fi
  echo "test-repeat: run $k of $runs: $([ "$status" -eq 0 ] && echo passed || echo FAILED) in $(($(date +%s) - t0)) s"
done
end_busy

echo "test-repeat: $runs runs, $busy busy loops, $(($(date +%s) - start)) s; logs in $out"
if [ -s "$out/failures.txt" ]; then
  echo "test-repeat: failed tests (runs failed):"
  sort "$out/failures.txt" | uniq -c | sort -rn | sed 's/^/  /'
fi
echo "$((runs - failed_runs)) passed, $failed_runs failed"
[ "$failed_runs" -eq 0 ]
