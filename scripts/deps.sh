#!/usr/bin/env bash
# Installs from Debian's packages what building and testing need, if any of
# it is missing. Does nothing, quickly, when everything is there.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libgmp-dev libgtest-dev libbenchmark-dev)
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
