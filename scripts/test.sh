#!/usr/bin/env bash
# Checks the formatting, then builds and runs every test three times: a
# normal build (with the benchmarks, which are built but not run), a build
# under AddressSanitizer and UndefinedBehaviorSanitizer in which any
# sanitizer report, in the tests or in a program they start, fails the run,
# and the 64-bit Windows build, run under wine. PLIX_SKIP_WINDOWS=1 leaves
# the Windows stage out, for a quick local run; it says so.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs="$(nproc)"

echo "== formatting"
scripts/format.sh

echo "== normal build"
cmake -S . -B build-test -G Ninja -DPLIX_SANITIZE=OFF -DPLIX_BENCH=ON
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

echo "== sanitizer build"
cmake -S . -B build-sanitize -G Ninja -DPLIX_SANITIZE=ON -DPLIX_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
# Reports go to files as well as failing the process that made them, so one
# in a child process whose output a test does not read is not missed.
reports="$(mktemp -d)"
trap 'rm -rf "$reports"' EXIT
status=0
ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1" \
  UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" || status=$?
if [ -n "$(ls -A "$reports")" ]; then
  echo "== sanitizer reports"
  cat "$reports"/*
  status=1
fi
[ "$status" -eq 0 ] || exit "$status"

echo "== Windows build, under wine"
if [ "${PLIX_SKIP_WINDOWS:-0}" = 1 ]; then
  echo "skipped: PLIX_SKIP_WINDOWS=1"
  exit 0
fi
scripts/build-windows.sh
ctest --test-dir build-windows --output-on-failure -j "$jobs" || status=$?
# No wine process outlives the test command.
scripts/wine-run.sh --wait || status=1
exit "$status"
