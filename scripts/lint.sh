#!/usr/bin/env bash
# Fails on an unformatted file or a clang-tidy warning. clang-tidy reads the
# compile commands of build-lint/, configured here when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/check_layers.sh
for pkg in clang-format clang-tidy; do
  command -v "$pkg" >/dev/null || { apt-get update -qq && apt-get install -y -qq "$pkg"; }
done
mapfile -t files < <(git ls-files '*.cc' '*.h')
echo "clang-format: ${#files[@]} files"
clang-format --dry-run -Werror "${files[@]}"
mapfile -t units < <(git ls-files 'src/*.cc' 'tools/*.cc')
echo "clang-tidy: ${#units[@]} files"
[ -f build-lint/compile_commands.json ] || cmake -S . -B build-lint -G Ninja -DZVL_TESTS=OFF >/dev/null
printf '%s\n' "${units[@]}" |
  xargs -P "${ZVL_JOBS:-$(nproc)}" -n 4 clang-tidy -p build-lint --quiet --extra-arg=-Wno-unknown-warning-option 2>/dev/null
echo "lint: clean"
