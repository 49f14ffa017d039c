#!/usr/bin/env bash
# make dist: the players' download, dist/lanxi-<version>-win64.zip, from a release build of
# its own made afresh in build/dist (stripped, no build time, no build paths).
set -euo pipefail
cd "$(dirname "$0")/.."
rm -rf build/dist
cmake --preset dist >/dev/null
cmake --build --preset dist -j"${JOBS:-2}" --target lanxi
exe=build/dist/bin/lanxi.exe
version=$(sed -n 's/^#define LANXI_VERSION_TEXT "\(.*\)"$/\1/p' build/dist/generated/lanxi_version.h)

# What the players get keeps ASLR, high-entropy addresses and DEP, and carries no build time.
cmake -DEXE="$exe" -DRELEASE=ON -P tests/os/pe_hardening_check.cmake
if grep -aqF "$PWD" "$exe"; then
  echo "dist: $exe holds the build folder's path $PWD" >&2
  exit 1
fi

# The archive's times are the last commit's, so that the same sources give the same zip.
stamp=$(git log -1 --format=%ct 2>/dev/null || echo 315532800)
python3 tools/package_dist.py --exe "$exe" --version "$version" --time "$stamp" \
  --readme README.md --license LICENSE --notices THIRD-PARTY-NOTICES.txt --out dist
