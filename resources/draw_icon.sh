#!/usr/bin/env bash
# Draws lanxi.ico (256, 48, 32 and 16 pixels): two matched tiles joined by a path on a
# teal square. Needs ImageMagick; the .ico is committed, so a build never runs this.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 256x256 xc:none \
  -fill '#1B8A8C' -draw 'roundrectangle 8,8 247,247 44,44' \
  -fill '#F6F1E3' -stroke '#0E4F50' -strokewidth 6 \
  -draw 'roundrectangle 34,40 112,140 12,12' -draw 'roundrectangle 144,116 222,216 12,12' \
  -fill '#D9413A' -stroke none -draw 'circle 73,90 73,62' -draw 'circle 183,166 183,138' \
  -fill none -stroke '#FFD23F' -strokewidth 12 -draw "stroke-linejoin round" -draw 'polyline 73,140 73,190 144,190' \
  "$tmp/icon256.png"
convert "$tmp/icon256.png" -depth 8 -define icon:auto-resize=256,48,32,16 "$here/lanxi.ico"
echo "$here/lanxi.ico"
