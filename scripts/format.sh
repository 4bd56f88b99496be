#!/usr/bin/env bash
# Checks that every C++ source is in the house style (.clang-format); with
# --fix, rewrites the ones that are not.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.hpp')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${sources[@]}"
  exit 0
fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! clang-format --dry-run --Werror "${sources[@]}" 2> "$log"; then
  grep -E '^[^ ].*: (error|warning):' "$log" | cut -d: -f1 | sort -u | sed 's/^/  not formatted: /' >&2
  echo "fix with: scripts/format.sh --fix" >&2
  exit 1
fi
