#!/usr/bin/env bash
# The soak of the automatic mode: lanxi.exe plays LANXI_SOAK_GAMES (20 when unset) practice
# games back to back under Wine on a private Xvfb display; one figures line per game, a summary
# and the wall time.
#   tools/soak.sh [GTEST_ARGS...]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe="$root/build/windows/bin/lanxi_soak.exe"
if [ ! -f "$exe" ]; then
  echo "soak: $exe is not built (make build-windows)" >&2
  exit 1
fi
export LANXI_SOAK_GAMES="${LANXI_SOAK_GAMES:-20}"
start=$(date +%s)
"$root/tools/with-display.sh" wine "$exe" "$@" | sed -u 's/\r$//'
status=$?
echo "soak: $LANXI_SOAK_GAMES games, $(($(date +%s) - start)) s in all (Wine and Xvfb start-up included)"
exit "$status"
