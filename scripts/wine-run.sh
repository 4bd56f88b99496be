#!/usr/bin/env bash
# Runs a Windows program under wine as if it were a native one: standard
# input, output and error are the program's own, wine's diagnostics are off,
# and the exit status is the program's: 0-255 as they are; wine reduces a
# larger one modulo 256, and a non-zero multiple of 256 to 1, never to 0.
# This is the CMAKE_CROSSCOMPILING_EMULATOR of the Windows build.
#
#   wine-run.sh PROGRAM.exe [ARGS...]
#   wine-run.sh --wait      wait until no program of the prefix runs any more
#                           and its wineserver has exited (killed after 60 s)
#
# The wine prefix is $PLIX_WINEPREFIX, by default build-windows/wineprefix in
# the repository. It is made on first use; concurrent first uses (ctest -j)
# wait for one another on a lock, so it is made once. Exit status 125 means
# the prefix could not be made (its log is then on standard error), 127 that
# the program does not exist.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${PLIX_WINEPREFIX:-$repo/build-windows/wineprefix}"
export WINEARCH=win64
export WINEDEBUG=-all
# No desktop menu entries, and no offer to install .NET or a browser engine.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
# Console programs only: no window may ever open.
unset DISPLAY WAYLAND_DISPLAY

if [ "${1:-}" = "--wait" ]; then
  [ -d "$WINEPREFIX" ] || exit 0
  if ! timeout 60 wineserver -w; then
    echo "wine-run.sh: wine programs still running after 60 s in $WINEPREFIX; killing them" >&2
    wineserver -k || true
    exit 1
  fi
  exit 0
fi
if [ "$#" -eq 0 ]; then
  echo "usage: wine-run.sh PROGRAM.exe [ARGS...] | --wait" >&2
  exit 2
fi

case "$1" in
  */*) [ -f "$1" ] || { echo "wine-run.sh: no such program: $1" >&2; exit 127; } ;;
esac

ready="$WINEPREFIX/.plix-ready"
if [ ! -e "$ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  {
    flock 9
    # Whoever held the lock before may have made it meanwhile.
    if [ ! -e "$ready" ]; then
      # A prefix without the mark was left half made by an interrupted run.
      rm -rf "$WINEPREFIX"
      log="$WINEPREFIX.log"
      # The registry reaches the disk only when the wineserver exits; ending
      # it with -k right after the set-up saves it as -w would, without
      # waiting some seconds for wine's own services to end.
      # The lock's descriptor is closed for wine, whose server would keep it.
      if ! { wineboot --init && { wineserver -k || true; } && wineserver -w; } </dev/null >"$log" 2>&1 9>&-; then
        echo "wine-run.sh: could not make the wine prefix $WINEPREFIX:" >&2
        cat "$log" >&2
        exit 125
      fi
      touch "$ready"
    fi
  } 9>"$WINEPREFIX.lock"
fi

exec wine "$@"
