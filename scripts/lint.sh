#!/usr/bin/env bash
# Fails on an unformatted file or a clang-tidy warning. Needs a configured
# build/ (scripts/test.sh makes one) for compile_commands.json.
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
[ -f build/compile_commands.json ] || cmake -S . -B build -G Ninja >/dev/null
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p build --quiet --extra-arg=-Wno-unknown-warning-option 2>/dev/null
echo "lint: clean"
