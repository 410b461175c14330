#!/usr/bin/env bash
# Builds everything with the tests and runs every test, in a folder of its
# own so that -Werror and the test options never reach the sysop's build/.
#   scripts/test.sh              normal build in build-test/
#   scripts/test.sh --sanitize   AddressSanitizer + UBSan build in build-asan/
#   scripts/test.sh --check      only check that the tools and libraries are there
# ZVL_JOBS sets the parallel jobs for the build and ctest (default: nproc).
# Arguments after -- go to ctest (e.g. -- -R ZvldataBuild).
set -euo pipefail
cd "$(dirname "$0")/.."

# What the build and the tests need, each checked for itself (not through a
# package database) and paired with the Debian package that provides it.
has_gtest() {
  printf '#include <gtest/gtest.h>\nTEST(A, B) {}\n' |
    g++ -std=c++20 -x c++ - -o /dev/null -lgtest_main -lgtest -pthread >/dev/null 2>&1
}
# The real-program idle test runs the door's clock fast with it.
has_faketime() { compgen -G '/usr/lib/*/faketime/libfaketime.so.1' >/dev/null; }
# A library's header, looked for where Debian puts it (or where the
# compiler finds it): not through pkg-config, which may be the one thing
# missing, and then must be named alone.
has_header() {
  [ -f "/usr/include/$1" ] ||
    { command -v g++ && printf '#include <%s>\n' "$1" | g++ -E -x c++ - -o /dev/null; }
}
missing=() packages=()
need() {  # NAME PACKAGE CHECK...
  local name=$1 package=$2
  shift 2
  "$@" >/dev/null 2>&1 || { missing+=("$name"); packages+=("$package"); }
}
need_tools() {
  missing=() packages=()
  need cmake cmake command -v cmake
  need ninja ninja-build command -v ninja
  need g++ g++ command -v g++
  need pkg-config pkg-config command -v pkg-config
  need libvterm libvterm-dev has_header vterm.h
  need GoogleTest libgtest-dev has_gtest
  need libarchive libarchive-dev has_header archive.h
  need nlohmann-json nlohmann-json3-dev test -f /usr/include/nlohmann/json.hpp
}
# Wanted, not needed: the package test is skipped without dpkg-deb, man or
# lintian, the real-program idle test without libfaketime, the web view's
# browser tests without chromium, and make is what the README's first
# command builds with. CPack's dependency step runs
# dpkg-shlibdeps only where `file` is there too.
want_tools() {
  missing=() packages=()
  need make make command -v make
  need dpkg-deb dpkg command -v dpkg-deb
  need dpkg-shlibdeps dpkg-dev command -v dpkg-shlibdeps
  need file file command -v file
  need man man-db command -v man
  need lintian lintian command -v lintian
  need libfaketime faketime has_faketime
  need chromium chromium command -v chromium
}

mode=run
if [ "${1:-}" = "--check" ]; then
  mode=check
  shift
fi
want_tools
optional=("${missing[@]}") optional_packages=("${packages[@]}")
need_tools
install=no
if [ $((${#missing[@]} + ${#optional[@]})) -gt 0 ] && command -v apt-get >/dev/null 2>&1; then
  install=yes SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
    # Neither root nor sudo: say the one line root runs, and stop when
    # something needed is missing.
    if ! command -v sudo >/dev/null 2>&1; then
      install=no
      absent=("${missing[@]}" "${optional[@]}") all=("${packages[@]}" "${optional_packages[@]}")
      echo "scripts/test.sh: missing: ${absent[*]}" >&2
      echo "As root, run:  apt-get install -y ${all[*]}" >&2
      [ ${#missing[@]} -gt 0 ] && { echo "then run scripts/test.sh again." >&2; exit 1; }
    fi
  fi
fi
if [ "$install" = yes ]; then
  # apt-get's own lines (a thousand and more for chromium) go to a log,
  # named when it fails.
  log=$(mktemp "${TMPDIR:-/tmp}/zvl-test-apt.XXXXXX")
  echo "Installing: ${packages[*]} ${optional_packages[*]}"
  if ! { $SUDO apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${packages[@]}" \
      "${optional_packages[@]}"; } >"$log" 2>&1; then
    echo "scripts/test.sh: apt-get failed; all it said is in $log, ending:" >&2
    tail -n 5 "$log" >&2
    exit 1
  fi
  rm -f "$log"
  want_tools
  optional=("${missing[@]}")
  need_tools
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "scripts/test.sh: missing: ${missing[*]}" >&2
  echo "Install them (Debian packages: ${packages[*]}) and run it again." >&2
  exit 1
fi
if [ ${#optional[@]} -gt 0 ]; then
  echo "scripts/test.sh: not found: ${optional[*]} (the package test needs dpkg-deb, man and lintian," \
    "the real-program idle test libfaketime, the browser tests chromium, the README's first build make);" \
    "carrying on"
fi
[ "$mode" = check ] && { echo "scripts/test.sh: every tool and library is there"; exit 0; }

build=build-test
flags=(-DZVL_WERROR=ON -DZVL_REQUIRE_TESTS=ON -DZVL_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  flags+=(-DZVL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  shift
fi
[ "${1:-}" = "--" ] && shift
jobs=${ZVL_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Keep whatever generator an existing build folder was made with.
[ -f "$build/CMakeCache.txt" ] || flags+=(-G Ninja)
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
ZVL_JOBS=$jobs ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
