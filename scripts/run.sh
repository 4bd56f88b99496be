#!/usr/bin/env bash
# Builds the program and runs it from the repository's root, where it finds
# data/day10.txt. Build messages go to standard error; the program's own
# output and exit status are the script's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
{
  cmake -S . -B build -G Ninja -DPLIX_SANITIZE=OFF
  cmake --build build --target day11
} >&2
exec build/day11
