#!/usr/bin/env bash
# The tests that need root, run by a user who is not: each says it skips,
# and none fails. They are the suites of every test file that asks who it
# runs as (geteuid), run from this build as uid 4242 (no such user needed)
# with a temporary folder of its own. Run as root only (exit 77 otherwise,
# and where setpriv is missing or the build cannot be reached by another
# user, as under a home folder only its owner may enter).
#   root_tests_without_root_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
uid=4242
[ "$(id -u)" -eq 0 ] || { echo "not root: nothing to take away; skipped"; exit 77; }
command -v setpriv >/dev/null || { echo "setpriv not found: skipped"; exit 77; }
as_user() { setpriv --reuid=$uid --regid=$uid --clear-groups "$@"; }
as_user test -x "$build/zvl_tests" ||
  { echo "$build/zvl_tests cannot be run by uid $uid: skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chown $uid:$uid "$tmp"

files=$(grep -rl 'geteuid' "$src/tests" --include='*_test.cc')
suites=$(sed -n 's/^TEST\(_F\|_P\)\?(\([A-Za-z0-9_]*\),.*/\2/p' $files | sort -u)
filter=$(for s in $suites; do printf '%s.*:*/%s.*:' "$s" "$s"; done)
skips=$(cat $files | grep -c 'geteuid() != 0) GTEST_SKIP')

status=0
out=$(cd "$tmp" && as_user env HOME="$tmp" TMPDIR="$tmp" \
  ZVL_SYSLOG_SOCKET="$tmp/no-system-log" "$build/zvl_tests" --gtest_filter="$filter" 2>&1) ||
  status=$?
fail() {
  echo "the root tests as uid $uid: $*" >&2
  echo "$out" | grep -E '^\[  (FAILED|SKIPPED) |Failure|Skipped' >&2 || echo "$out" >&2
  exit 1
}
[ "$status" -eq 0 ] || fail "exit status $status"
skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?, listed below:$/\1/p' <<<"$out")
[ "${skipped:-0}" -ge "$skips" ] || fail "${skipped:-0} skipped, not the $skips that need root"
# Each says why, on the line after gtest's own.
silent=$(awk '/: Skipped$/ { getline why; if (why == "" || why ~ /^\[/) n++ } END { print n + 0 }' \
  <<<"$out")
[ "$silent" -eq 0 ] || fail "$silent skipped without saying why"
echo "the root tests as uid $uid: ${skipped} skipped, none failed ($(wc -w <<<"$suites") suites)"
