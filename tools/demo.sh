#!/usr/bin/env bash
# The automatic mode at work against the practice game: starts kyodaiRPG.exe on its ready
# screen with a board that the player's own pair order clears completely and lanxi.exe beside
# it, clicks 按钮4 ("开始") and waits until the automatic mode has clicked the game's start
# point, cleared the board with its F4 runs and won. Saves the screen before and after to
# artifacts/demo/before.png and after.png (and the control window to lanxi.png), prints one
# summary line (pairs removed, refused pairs, seconds from the start click to the win) and ends
# what it started. With LANXI_LOGPIXELS=144 the display is at 150 % (on a larger screen) and
# the screenshots go to artifacts/demo-150/. The driver, practice_demo.exe, starts and ends both programs. Runs on the
# user's display when DISPLAY is set, otherwise on a private Xvfb with a fresh Wine prefix
# (tools/with-display.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/build/windows/bin"
logpixels=${LANXI_LOGPIXELS:-96}
percent=$((logpixels * 100 / 96))
out="$root/artifacts/demo"
[ "$percent" = 100 ] || out="$out-$percent"

if [ "${1:-}" != "--on-this-display" ] && [ -z "${DISPLAY:-}" ]; then
  # A scaled window and the game still fit side by side.
  [ "$percent" = 100 ] || export LANXI_SCREEN=${LANXI_SCREEN:-1920x1080}
  exec "$root/tools/with-display.sh" "$0" --on-this-display
fi
for exe in lanxi.exe kyodaiRPG.exe practice_demo.exe; do
  if [ ! -f "$bin/$exe" ]; then
    echo "demo: $bin/$exe is not built (make build-windows)" >&2
    exit 1
  fi
done
mkdir -p "$out"
rm -f "$out/before.png" "$out/after.png" "$out/lanxi.png"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"

status=0
wine "$bin/practice_demo.exe" "$(winepath -w "$out")" | tr -d '\r' || status=$?
if [ -f "$out/before.png" ]; then
  # The control window stands at (50, 50) and is 435 x 264 pixels at 100 %.
  width=$((435 * logpixels / 96 + 10))
  height=$((264 * logpixels / 96 + 10))
  convert "$out/before.png" -crop "${width}x${height}+45+45" +repage "$out/lanxi.png" 2>/dev/null || true
fi
echo "demo: screenshots in $out"
exit "$status"
