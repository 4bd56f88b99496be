#!/usr/bin/env bash
# Installs from Debian's packages what the Windows build needs, if any of it
# is missing, and builds the libraries it links for x86_64-w64-mingw32, as
# static libraries, into BUILD_DIR/deps:
#   deps/gmp         GMP with its C++ interface, from Debian's GMP source package
#   deps/googletest  GoogleTest and GoogleMock, from /usr/src/googletest
#
#   windows-deps.sh [BUILD_DIR]     (default: build-windows in the repository)
#
# Each library is built once: a prefix whose stamp matches the recipe is kept.
# Build output goes to BUILD_DIR/logs; on a failure the end of the log is
# shown and the status is non-zero.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(realpath -m "${1:-$repo/build-windows}")"
deps="$build_dir/deps"
logs="$build_dir/logs"
toolchain="$repo/cmake/mingw-w64-x86_64.cmake"
triplet=x86_64-w64-mingw32
cc="$triplet-gcc-posix"
cxx="$triplet-g++-posix"
jobs="$(nproc)"
# Raise to rebuild every prefix after a change to how they are built.
recipe=1

say() { echo "windows-deps: $*" >&2; }
fail() { say "error: $*"; exit 1; }

# run_logged LOG COMMAND...: runs COMMAND with its output in logs/LOG.log. On
# a failure shows the end of that log and stops the script.
run_logged() {
  local log="$logs/$1.log" status=0
  shift
  "$@" </dev/null >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    say "error: $(basename "$log" .log) failed (exit $status): $*"
    echo "---- last 80 lines of $log" >&2
    tail -n 80 "$log" >&2
    echo "----" >&2
    exit 1
  fi
}

# timed NAME LOG COMMAND...: run_logged with the time it took reported.
timed() {
  local name="$1" start="$SECONDS"
  shift
  run_logged "$@"
  say "$name: $((SECONDS - start)) s"
}

install_missing() {
  local packages=(cmake ninja-build make gcc libc6-dev pkg-config m4 dpkg-dev xz-utils
    debian-archive-keyring g++-mingw-w64-x86-64-posix libgtest-dev wine wine64)
  local missing=() package
  for package in "${packages[@]}"; do
    if [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]; then
      missing+=("$package")
    fi
  done
  [ "${#missing[@]}" -eq 0 ] && return 0
  local as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  say "installing: ${missing[*]}"
  run_logged apt-update "${as_root[@]}" apt-get update
  run_logged apt-install "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
}

# The Debian mirror that this machine's apt uses for its release, so the
# source package comes from where the installed binaries came from.
debian_mirror() {
  local codename="$1" uri=""
  if compgen -G '/etc/apt/sources.list.d/*.sources' >/dev/null; then
    uri="$(awk -v suite="$codename" '
      function flush() { if (uri != "" && deb && has) { print uri; done = 1; exit } uri = ""; deb = 0; has = 0 }
      /^[[:space:]]*$/ { flush(); next }
      /^Types:/ { deb = ($0 ~ /[[:space:]]deb([[:space:]]|$)/) }
      /^URIs:/ { uri = $2 }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite) has = 1 }
      END { if (!done) flush() }' /etc/apt/sources.list.d/*.sources)"
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri="$(sed -E -n "s/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+${codename}[[:space:]].*/\2/p" /etc/apt/sources.list | head -n 1)"
  fi
  echo "${uri:-http://deb.debian.org/debian}"
}

# stamp_ok PREFIX KEY FILE...: the prefix was installed by this recipe and
# holds the files named.
stamp_ok() {
  local prefix="$1" key="$2" file
  shift 2
  [ -f "$prefix/.plix-stamp" ] && [ "$(cat "$prefix/.plix-stamp")" = "$key" ] || return 1
  for file in "$@"; do [ -f "$prefix/$file" ] || return 1; done
}

build_gmp() {
  local prefix="$deps/gmp"
  local files=(include/gmp.h include/gmpxx.h lib/libgmp.a lib/libgmpxx.a lib/pkgconfig/gmp.pc lib/pkgconfig/gmpxx.pc)
  local key
  key="recipe $recipe; $($cc --version | head -n 1); prefix $prefix"
  if stamp_ok "$prefix" "$key" "${files[@]}"; then
    say "gmp: up to date in $prefix"
    return 0
  fi

  # Debian's source package, through an apt configuration of its own: the
  # machine's sources, lists and cache stay as they are.
  local codename keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  [ -n "$codename" ] || fail "cannot tell the Debian release from /etc/os-release"
  [ -f "$keyring" ] || fail "$keyring is missing"
  local apt="$deps/apt"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
  echo "deb-src [signed-by=$keyring] $(debian_mirror "$codename") $codename main" >"$apt/sources.list"
  local apt_options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=-
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
  timed "gmp: apt-get update" gmp-apt-update apt-get "${apt_options[@]}" update
  local src="$deps/src/gmp"
  rm -rf "$src"
  mkdir -p "$src"
  timed "gmp: apt-get source" gmp-apt-source sh -c 'cd "$0" && exec apt-get "$@" source gmp' "$src" "${apt_options[@]}"
  local tree
  tree="$(find "$src" -mindepth 1 -maxdepth 1 -type d -name 'gmp-*')"
  [ -n "$tree" ] && [ -f "$tree/configure" ] || fail "no GMP source tree in $src (see $logs/gmp-apt-source.log)"

  # Debian's source has no doc/ folder: configure and make must not expect it.
  sed -i -E '/^ac_config_files=/s@ doc/Makefile@@' "$tree/configure"
  sed -i -E '/^SUBDIRS = /s@ doc( |$)@\1@' "$tree/Makefile.in"
  if grep -q '^ac_config_files=.*doc/Makefile' "$tree/configure" || grep -Eq '^SUBDIRS = .* doc( |$)' "$tree/Makefile.in"; then
    fail "could not take doc/ out of GMP's configure and Makefile.in"
  fi

  # --build as well as --host: configure then knows it is cross-compiling and
  # never tries to run what it builds (which a wine binfmt handler would
  # otherwise do). Helper programs of the build run on the host (CC_FOR_BUILD).
  local build="$deps/build/gmp"
  rm -rf "$build" "$prefix"
  mkdir -p "$build"
  timed "gmp: configure" gmp-configure sh -c 'cd "$0" && exec "$@"' "$build" \
    "$tree/configure" --build="$(gcc -dumpmachine)" --host="$triplet" \
    --enable-cxx --disable-shared --enable-static --prefix="$prefix" \
    CC="$cc" CXX="$cxx" CC_FOR_BUILD=gcc
  timed "gmp: build" gmp-build make -C "$build" -j "$jobs"
  timed "gmp: install" gmp-install make -C "$build" install
  local file
  for file in "${files[@]}"; do [ -f "$prefix/$file" ] || fail "GMP's install left out $prefix/$file"; done
  echo "$key" >"$prefix/.plix-stamp"
  rm -rf "$build"
}

build_googletest() {
  local prefix="$deps/googletest" source=/usr/src/googletest
  local files=(include/gtest/gtest.h lib/libgtest.a lib/libgtest_main.a lib/libgmock.a lib/libgmock_main.a
    lib/cmake/GTest/GTestConfig.cmake)
  local key
  key="recipe $recipe; $($cxx --version | head -n 1); googletest $(dpkg-query -W -f='${Version}' libgtest-dev); prefix $prefix"
  if stamp_ok "$prefix" "$key" "${files[@]}"; then
    say "googletest: up to date in $prefix"
    return 0
  fi
  [ -f "$source/CMakeLists.txt" ] || fail "$source is missing (package libgtest-dev)"
  local build="$deps/build/googletest"
  rm -rf "$build" "$prefix"
  timed "googletest: configure" googletest-configure cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  timed "googletest: build" googletest-build cmake --build "$build" -j "$jobs"
  timed "googletest: install" googletest-install cmake --install "$build"
  local file
  for file in "${files[@]}"; do [ -f "$prefix/$file" ] || fail "GoogleTest's install left out $prefix/$file"; done
  echo "$key" >"$prefix/.plix-stamp"
  rm -rf "$build"
}

mkdir -p "$deps" "$logs"
install_missing
build_gmp
build_googletest
