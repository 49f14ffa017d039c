#!/usr/bin/env bash
# Runs a command on a private Xvfb display with a fresh Wine prefix booted on that display,
# then ends the wineserver and Xvfb it started.
#   tools/with-display.sh COMMAND [ARGS...]
# The command sees DISPLAY, WINEPREFIX and WINEDEBUG.
#   LANXI_SCREEN=WxH (default 1280x1024): the screen's size.
#   LANXI_LOGPIXELS=N (default 96): the prefix's display DPI (144 = 150 % scaling).
set -u
screen=${LANXI_SCREEN:-1280x1024}
logpixels=${LANXI_LOGPIXELS:-96}
dispfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -ac 3>"$dispfile" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$dispfile" ] && break; sleep 0.1; done
if ! [ -s "$dispfile" ]; then echo "with-display: Xvfb did not start" >&2; kill "$xvfb_pid" 2>/dev/null; exit 1; fi
export DISPLAY=":$(head -n1 "$dispfile")"
rm -f "$dispfile"
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/lanxi-wine.XXXXXX)
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
cleanup() {
  wineserver -k 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
wineboot -i >/dev/null 2>&1
wineserver -w
# The prefix's desktop is a folder of its own, not Wine's link to the home folder: what a test
# saves on the desktop stays in the prefix and goes with it.
for desktop in "$WINEPREFIX"/drive_c/users/*/Desktop; do
  if [ -L "$desktop" ]; then rm "$desktop" && mkdir "$desktop"; fi
done
# Chinese text: let the default UI font fall back to WenQuanYi Micro Hei.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
  /v Tahoma /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
  /v 'Microsoft Sans Serif' /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
# No window manager runs on Xvfb: let Wine draw the windows' title bars and frames itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
if [ "$logpixels" != 96 ]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$logpixels" /f \
    >/dev/null 2>&1
fi
wineserver -w
"$@"
exit $?
