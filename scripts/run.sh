#!/usr/bin/env bash
# Builds the program and runs it from the repository's root, where it finds
# data/day10.txt. The build is quiet when it succeeds (its log is shown only
# when it fails), so standard output, standard error and the exit status are
# the program's own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
mkdir -p build
if ! { cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF -DPLIX_BENCH=OFF -DPLIX_SANITIZE=OFF &&
  cmake --build build --target day11; } > build/run-build.log 2>&1; then
  cat build/run-build.log >&2
  exit 1
fi
exec build/day11
