#!/usr/bin/env bash
# The soak of the automatic mode: lanxi.exe plays LANXI_SOAK_GAMES (20 when unset) practice
# games back to back under Wine on a private Xvfb display; one figures line per game, a summary
# and the wall time.
#   tools/soak.sh [GTEST_ARGS...]
# LANXI_SOAK_EVENING=SEED plays the practice game's evening of that seed instead and prints its
# one line (every game's line stays in build/soak/evening-SEED[-cores-LIST].log), with the wall
# time and the load average before and after. Beside it:
#   LANXI_BUSY=N        N busy loops (ended by their ids when it ends)
#   LANXI_CORES=LIST    everything (Wine, Xvfb, the busy loops) pinned to these cores (taskset -c)
#   LANXI_SOAK_LANXI=F  another lanxi.exe plays (an earlier build)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe="$root/build/windows/bin/lanxi_soak.exe"
if [ ! -f "$exe" ]; then
  echo "soak: $exe is not built (make build-windows)" >&2
  exit 1
fi
export LANXI_SOAK_GAMES="${LANXI_SOAK_GAMES:-20}"
start=$(date +%s)
if [ -z "${LANXI_SOAK_EVENING:-}" ]; then
  "$root/tools/with-display.sh" wine "$exe" "$@" | sed -u 's/\r$//'
  status=$?
  echo "soak: $LANXI_SOAK_GAMES games, $(($(date +%s) - start)) s in all (Wine and Xvfb start-up included)"
  exit "$status"
fi

cores=${LANXI_CORES:-}
pin=()
[ -n "$cores" ] && pin=(taskset -c "$cores")
busy=${LANXI_BUSY:-0}
. "$root/tools/busy-loops.sh"
start_busy "$busy" "$cores"
if [ -n "${LANXI_SOAK_LANXI:-}" ] && [ "${LANXI_SOAK_LANXI#/}" != "$LANXI_SOAK_LANXI" ]; then
  LANXI_SOAK_LANXI="Z:${LANXI_SOAK_LANXI//\//\\}"  # the path as the programs under Wine see it
fi
export LANXI_SOAK_LANXI="${LANXI_SOAK_LANXI:-}"
[ -n "$LANXI_SOAK_LANXI" ] || unset LANXI_SOAK_LANXI
mkdir -p "$root/build/soak"
log="$root/build/soak/evening-$LANXI_SOAK_EVENING${cores:+-cores-$cores}.log"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
"${pin[@]}" "$root/tools/with-display.sh" wine "$exe" --gtest_filter=Soak.Evening "$@" |
  sed -u 's/\r$//' >"$log"
status=${PIPESTATUS[0]}
line=$(sed -n 's/^\[ evening  \] //p' "$log" | tail -n1)
beside=""
[ "$busy" -gt 0 ] && beside="; beside $busy busy loops"
[ -n "$cores" ] && beside="$beside; pinned to cores $cores"
echo "${line:-soak: the evening printed no line, see $log}; $(($(date +%s) - start)) s in all; load $load_before -> $(cut -d' ' -f1-3 /proc/loadavg)$beside"
exit "$status"
