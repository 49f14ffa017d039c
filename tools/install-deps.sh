#!/usr/bin/env bash
# Installs what the builds and tests need on a fresh Debian machine, only what is missing.
set -euo pipefail
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
# `make demo` needs only the cross build of its three programs and Wine on Xvfb to run them;
# everything else is for the native build, the tests and the benchmarks.
demo=(cmake make googletest g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine xvfb xauth
      fonts-wqy-microhei imagemagick)
rest=(g++ libgtest-dev libgmock-dev libbenchmark-dev valgrind zlib1g-dev python3 xdotool)
wanted=("${demo[@]}")
[ "${1:-}" = demo ] || wanted+=("${rest[@]}")
for p in "${wanted[@]}"; do
  have "$p" || need+=("$p")
done
# `make fuzz` also needs clang with its libFuzzer and sanitizer run times.
if [ "${1:-}" = fuzz ]; then
  for p in clang libclang-rt-14-dev; do have "$p" || need+=("$p"); done
fi
if ((${#need[@]})); then
  echo "installing: ${need[*]}"
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
