#!/usr/bin/env bash
# Starts lanxi.exe, saves a screenshot of it to artifacts/demo/lanxi.png (and the whole screen
# to artifacts/demo/screen.png), then ends what it started. Runs on the user's display when
# DISPLAY is set, otherwise on a private Xvfb with a fresh Wine prefix (tools/with-display.sh).
#   LANXI_DEMO_SECONDS  how long lanxi.exe runs before the screenshot (default 8)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
exe="$root/build/windows/bin/lanxi.exe"
out="$root/artifacts/demo"

if [ "${1:-}" != "--on-this-display" ] && [ -z "${DISPLAY:-}" ]; then
  exec "$root/tools/with-display.sh" "$0" --on-this-display
fi
if [ ! -f "$exe" ]; then
  echo "demo: $exe is not built (make build-windows)" >&2
  exit 1
fi
mkdir -p "$out"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"

wine "$exe" &
lanxi_pid=$!
stop_lanxi() {
  kill "$lanxi_pid" 2>/dev/null || true
  wait "$lanxi_pid" 2>/dev/null || true
}
trap stop_lanxi EXIT

sleep "${LANXI_DEMO_SECONDS:-8}"  # start-up and the 2-second notice
if ! kill -0 "$lanxi_pid" 2>/dev/null; then
  echo "demo: lanxi.exe ended early" >&2
  exit 1
fi
import -window root "$out/screen.png"
# The control window stands at (50, 50) and is 435 x 264 pixels.
convert "$out/screen.png" -crop 445x274+45+45 +repage "$out/lanxi.png"
echo "demo: lanxi.exe ran; screenshot in $out/lanxi.png"
