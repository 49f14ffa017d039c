#!/usr/bin/env bash
# Fuzzes the BMP loader (build/fuzz/bin/bitmap_fuzz) for a bounded time, growing the working
# corpus build/fuzz/corpus from the committed seeds; then the kept settings' reader
# (kept_settings_fuzz, FUZZ_SETTINGS_SECONDS, default 60, corpus build/fuzz/settings_corpus). Stops at FUZZ_SECONDS (default 600) or
# FUZZ_RUNS executions, whichever comes first; FUZZ_JOBS > 1 fuzzes in that many processes.
# A finding is written to build/fuzz/findings/ and fails the run: add it to the seeds and to
# the unit tests as a regression case.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-600}
runs=${FUZZ_RUNS:--1}
jobs=${FUZZ_JOBS:-1}
out=build/fuzz
mkdir -p "$out/corpus" "$out/findings"
log="$out/fuzz.log"

args=(-max_total_time="$seconds" -runs="$runs" -print_final_stats=1
      -artifact_prefix="$out/findings/" -max_len=32768)
((jobs > 1)) && args+=(-fork="$jobs")

start=$(date +%s)
status=0
"$out/bin/bitmap_fuzz" "${args[@]}" "$out/corpus" tests/fuzz/bitmap_seeds >"$log" 2>&1 || status=$?
mkdir -p "$out/settings_corpus"
settings_args=("${args[@]}")
settings_args[0]=-max_total_time="${FUZZ_SETTINGS_SECONDS:-60}"
"$out/bin/kept_settings_fuzz" "${settings_args[@]}" "$out/settings_corpus" \
  tests/fuzz/kept_settings_seeds >"$out/settings_fuzz.log" 2>&1 || status=$?
elapsed=$(($(date +%s) - start))

if ((jobs > 1)); then
  executions=$(grep -o '^#[0-9]*:' "$log" | tail -1 | tr -dc '0-9')
else
  executions=$(grep -o 'number_of_executed_units: *[0-9]*' "$log" | tr -dc '0-9')
fi
inputs=$(find "$out/corpus" -type f | wc -l)
bytes=$(du -sb "$out/corpus" | cut -f1)
findings=$(find "$out/findings" -type f | wc -l)
echo "fuzz: ${executions:-?} executions in ${elapsed} s, corpus ${inputs} inputs (${bytes} bytes)," \
     "${findings} findings; log: $log"
if ((status != 0 || findings != 0)); then
  tail -40 "$log" "$out/settings_fuzz.log"
  exit 1
fi
