#!/usr/bin/env bash
# Shows the player at work against the practice game (filled in as the programs arrive).
set -eu
echo "make demo: the player and the practice game are not built yet; the core builds and tests with 'make test'."
