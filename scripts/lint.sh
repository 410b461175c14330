#!/usr/bin/env bash
# Fails on an unformatted file, a clang-tidy warning or, where Debian's
# eslint is installed, an eslint finding in the web page's script. clang-tidy
# reads the compile commands of build-lint/, configured here each time so
# that they and the headers made there follow CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/check_layers.sh
for pkg in clang-format clang-tidy; do
  command -v "$pkg" >/dev/null || { apt-get update -qq && apt-get install -y -qq "$pkg"; }
done
mapfile -t files < <(git ls-files '*.cc' '*.h')
echo "clang-format: ${#files[@]} files"
clang-format --dry-run -Werror "${files[@]}"
# Not installed here when missing: the rest of the checks need no Node.js.
mapfile -t scripts < <(git ls-files 'tools/zvldata/format/page/*.js')
if [ "${#scripts[@]}" -eq 0 ]; then
  echo "eslint: no scripts"
elif command -v eslint >/dev/null; then
  echo "eslint: ${#scripts[@]} files"
  # Debian's eslint loads its modules from /usr/share/nodejs, where a
  # Node.js from elsewhere does not look unless told.
  NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} eslint "${scripts[@]}"
else
  echo "eslint: not installed, skipped (apt-get install eslint)"
fi
mapfile -t units < <(git ls-files 'src/*.cc' 'tools/*.cc')
echo "clang-tidy: ${#units[@]} files"
if [ -f build-lint/CMakeCache.txt ]; then
  cmake -S . -B build-lint >/dev/null
else
  cmake -S . -B build-lint -G Ninja -DZVL_TESTS=OFF >/dev/null
fi
printf '%s\n' "${units[@]}" |
  xargs -P "${ZVL_JOBS:-$(nproc)}" -n 4 clang-tidy -p build-lint --quiet --extra-arg=-Wno-unknown-warning-option 2>/dev/null
echo "lint: clean"
