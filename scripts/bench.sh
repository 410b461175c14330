#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them all: search and index
# load against their floors, screen bytes against their text, and the real
# program's idle CPU, idle wake-ups and peak memory. Extra arguments go to
# Google Benchmark (e.g. --benchmark_filter=Search).
set -euo pipefail
cd "$(dirname "$0")/.."
dpkg -s libbenchmark-dev >/dev/null 2>&1 || {
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq libbenchmark-dev
}
# -O2 rather than CMake's -O3: g++ 12 gives false -Wrestrict warnings on
# string concatenation at -O3 (GCC bug 105329).
cmake -S . -B build-bench -G Ninja -DZVL_BENCH=ON -DZVL_TESTS=OFF -DZVL_WERROR=ON \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build build-bench --target zvl_bench zvldoor
build-bench/zvl_bench "$@"
