#!/usr/bin/env bash
# Builds the program and its tests for 64-bit Windows in build-windows, with
# the mingw-w64 cross-compiler; the tests run under wine through
# scripts/wine-run.sh. Installs what is missing and builds GMP and GoogleTest
# for Windows first (once; see scripts/windows-deps.sh). Quiet on success:
# the output of every step is in build-windows/logs, and the end of the log
# of a step that fails is shown.
#
# Then, for example:
#   ctest --test-dir build-windows --output-on-failure -j "$(nproc)"
#   scripts/wine-run.sh --wait      # no wine process is left behind
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
build="$repo/build-windows"
deps="$build/deps"
logs="$build/logs"
export PLIX_WINEPREFIX="${PLIX_WINEPREFIX:-$build/wineprefix}"

scripts/windows-deps.sh "$build"

# step LOG COMMAND...: runs COMMAND with its output in logs/LOG.log; on a
# failure shows the end of that log and stops.
step() {
  local log="$logs/$1.log" status=0
  shift
  "$@" </dev/null >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "build-windows: error: $(basename "$log" .log) failed (exit $status); last 80 lines of $log:" >&2
    tail -n 80 "$log" >&2
    # Test discovery during the build may have left wine running.
    scripts/wine-run.sh --wait || true
    exit 1
  fi
}

# Google Benchmark is not built for Windows, so neither are the benchmarks.
step configure cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$repo/scripts/wine-run.sh" \
  -DCMAKE_PREFIX_PATH="$deps/gmp;$deps/googletest" \
  -DGTest_DIR="$deps/googletest/lib/cmake/GTest" \
  -DPLIX_SANITIZE=OFF -DPLIX_BENCH=OFF
step build cmake --build "$build" -j "$(nproc)"
# gtest_discover_tests ran the test program under wine: wait for its
# wineserver to go, so that nothing of wine outlives the build.
step wine-wait scripts/wine-run.sh --wait
echo "build-windows: built in $build" >&2
