#!/usr/bin/env bash
# Builds everything and runs every test. Installs the Debian packages the
# tests need when they are missing.
#   scripts/test.sh              normal build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UBSan build in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
for pkg in cmake ninja-build g++ pkg-config googletest libgtest-dev libvterm-dev libarchive-dev; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi

build=build
flags=(-DZVL_WERROR=ON -DZVL_REQUIRE_TESTS=ON -DZVL_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  flags+=(-DZVL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
jobs=${ZVL_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Keep whatever generator an existing build folder was made with.
[ -f "$build/CMakeCache.txt" ] || flags+=(-G Ninja)
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
