#!/usr/bin/env bash
# Builds the benchmarks as a release is built (-O2, warnings as errors, the
# Release hardening) and runs them all: search and index load against their
# floors, import against build, update against import, screen bytes against
# their text, the real program's start-up against a trivial C++ program, its
# idle CPU, idle wake-ups and peak memory, and the parse against the npm
# nodelist peer where it is at hand. Each timing is the median of five
# repetitions, interleaved with the other benchmarks' so a busy moment
# spreads over all of them; the summary prints each goal with its ratio and
# marks the ones missed. Extra arguments go to Google Benchmark (e.g.
# --benchmark_filter=Search); --build-only builds and runs nothing (CI).
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
if [ "${1:-}" = "--build-only" ]; then
  build_only=1
  shift
fi
dpkg -s libbenchmark-dev >/dev/null 2>&1 || {
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq libbenchmark-dev
}
# -O2 rather than CMake's -O3: g++ 12 gives false -Wrestrict warnings on
# string concatenation at -O3 (GCC bug 105329).
cmake -S . -B build-bench -G Ninja -DZVL_BENCH=ON -DZVL_TESTS=OFF -DZVL_WERROR=ON \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build build-bench -j "${ZVL_JOBS:-$(nproc)}" --target zvl_bench zvl_trivial zvldoor
[ "$build_only" -eq 1 ] && exit 0
build-bench/zvl_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true "$@"
# Against the npm package nodelist where node and the package are at hand
# (ZVL_NODELIST_PEER names its folder): it is never the project's.
echo
echo "The parse against the npm nodelist peer (bench/nodelist_peer.sh):"
bench/nodelist_peer.sh
