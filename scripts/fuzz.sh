#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz/ and runs
# each of them for SECONDS (default 30), starting from its seed corpus in
# fuzz/corpus/<target>/. Prints the executions of each target; fails when a
# target finds a crash, leaving the input in build-fuzz/artifacts/.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

if ! command -v clang++ >/dev/null || ! dpkg -s libclang-rt-14-dev >/dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq clang libclang-rt-14-dev
fi
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZVL_FUZZ=ON -DZVL_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "${ZVL_JOBS:-$(nproc 2>/dev/null || echo 2)}"

mkdir -p build-fuzz/artifacts
failed=()
for src in fuzz/*_fuzz.cc; do
  name=$(basename "$src" .cc)
  target=${name%_fuzz}
  # Inputs found during the run go to a scratch corpus, never into the
  # committed seeds.
  work=build-fuzz/corpus/$target
  mkdir -p "$work"
  seeds=fuzz/corpus/$target
  [ -d "$seeds" ] || seeds=
  log=build-fuzz/$name.log
  status=0
  "build-fuzz/$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" \
    "$work" $seeds >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  printf '%-12s %10s executions in %ss\n' "$target" "${runs:-?}" "$seconds"
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $target failed (status $status); see $log" >&2
    grep -E '^(==[0-9]+==|SUMMARY|.*runtime error)' "$log" | head -5 >&2 || true
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: crashes in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: no crashes"
