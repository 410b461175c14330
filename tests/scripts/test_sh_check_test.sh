#!/usr/bin/env bash
# scripts/test.sh on a system without apt-get: it names what is missing and
# stops, and never tries to install. The system is this one with apt-get
# and ninja taken off PATH.
#   test_sh_check_test.sh SOURCE_DIR
set -euo pipefail
src=$1
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
. "$src/tests/scripts/path_without.sh"
path_without "$bin" apt-get apt ninja

status=0
out=$(PATH=$bin "$src/scripts/test.sh" --check 2>&1) || status=$?
fail() {
  echo "test.sh --check without apt-get: $*" >&2
  echo "$out" >&2
  exit 1
}
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
grep -q '^scripts/test.sh: missing: ninja$' <<<"$out" || fail "does not name ninja alone"
grep -q 'Debian packages: ninja-build' <<<"$out" || fail "does not name the package"
! grep -q 'Installing' <<<"$out" || fail "tried to install"

# With ninja back, the check passes without apt-get.
ln -s "$(command -v ninja)" "$bin/ninja"
out=$(PATH=$bin "$src/scripts/test.sh" --check 2>&1) || fail "fails with every tool there"

# Without pkg-config, pkg-config is named, not the libraries it would
# have been asked about.
rm "$bin/pkg-config"
status=0
out=$(PATH=$bin "$src/scripts/test.sh" --check 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "without pkg-config: exit status $status, not 1"
grep -q '^scripts/test.sh: missing: pkg-config$' <<<"$out" || fail "does not name pkg-config alone"
echo "test.sh --check: names what is missing when there is no apt-get"
