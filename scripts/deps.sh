#!/usr/bin/env bash
# Installs from Debian's packages what a task needs, if any of it is missing:
#   deps.sh run    the compiler, CMake, Ninja and GMP: building the program
#   deps.sh test   also GoogleTest, Google Benchmark and clang-format
# Does nothing, quickly, when everything is there.
set -euo pipefail

packages=(cmake ninja-build g++ libgmp-dev)
case "${1:-test}" in
  run) ;;
  test) packages+=(libgtest-dev libbenchmark-dev clang-format) ;;
  *) echo "usage: deps.sh run|test" >&2; exit 64 ;;
esac

missing=()
for package in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$package")
  fi
done
[ "${#missing[@]}" -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "installing: ${missing[*]}" >&2
"${as_root[@]}" apt-get update >&2
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >&2
