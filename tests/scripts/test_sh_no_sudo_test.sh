#!/usr/bin/env bash
# scripts/test.sh run by a user who is not root on a system with apt-get
# but no sudo: it prints the one apt-get line for root to run and exits 1,
# never trying apt-get or sudo itself. The system is this one with ninja
# and sudo taken off PATH, an apt-get that records being run, and an `id`
# that says uid 1000.
#   test_sh_no_sudo_test.sh SOURCE_DIR
set -euo pipefail
src=$1
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
. "$src/tests/scripts/path_without.sh"
path_without "$bin" apt-get apt ninja sudo id
printf '#!/bin/sh\ntouch "%s/apt-get-ran"\nexit 100\n' "$bin" >"$bin/apt-get"
printf '#!/bin/sh\n[ "$1" = -u ] && echo 1000 && exit 0\nexit 1\n' >"$bin/id"
chmod +x "$bin/apt-get" "$bin/id"

status=0
out=$(PATH=$bin "$src/scripts/test.sh" --check 2>&1) || status=$?
fail() {
  echo "test.sh without root and sudo: $*" >&2
  echo "$out" >&2
  exit 1
}
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
grep -q '^As root, run:  apt-get install -y .*ninja-build' <<<"$out" || fail "gives no apt-get line"
[ "$(grep -c 'apt-get install' <<<"$out")" -eq 1 ] || fail "not one apt-get line"
! grep -q 'sudo' <<<"$out" || fail "mentions sudo"
[ ! -e "$bin/apt-get-ran" ] || fail "ran apt-get"
echo "test.sh without root and sudo: prints the apt-get line for root and exits 1"
