#!/usr/bin/env bash
# scripts/fresh-check.sh where it cannot run skips with a line saying why
# and status 0, so CI on such a machine goes on: without root, and with a
# Debian mirror that does not answer.
#   fresh_check_skip_test.sh SOURCE_DIR
set -euo pipefail
src=$1
fail() {
  echo "fresh-check skip: $*" >&2
  exit 1
}
expect_skip() {  # WHY COMMAND...
  local why=$1 out status=0
  shift
  out=$("$@" 2>&1) || status=$?
  [ "$status" -eq 0 ] || fail "status $status, not 0: $out"
  grep -q "^fresh-check: skipped: .*$why" <<<"$out" || fail "no skip line naming '$why': $out"
}
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "setpriv not found: skipped"; exit 77; }
  # A copy the other user can read, wherever this clone is.
  copy=$(mktemp -d)
  trap 'rm -rf "$copy"' EXIT
  cp "$src/scripts/fresh-check.sh" "$copy/"
  chmod 755 "$copy" "$copy/fresh-check.sh"
  expect_skip "needs root" setpriv --reuid=65534 --regid=65534 --clear-groups \
    env HOME=/nonexistent bash "$copy/fresh-check.sh"
  # Port 9 (discard) on this machine: nothing listens there. The script
  # asks with wget or curl, and needs git first.
  if command -v git >/dev/null && { command -v wget || command -v curl; } >/dev/null; then
    expect_skip "cannot be reached" env ZVL_FRESH_MIRROR=http://127.0.0.1:9/debian \
      ZVL_FRESH_CACHE=/nonexistent/zvl-fresh "$src/scripts/fresh-check.sh"
  fi
else
  expect_skip "needs root" "$src/scripts/fresh-check.sh"
fi
echo "fresh-check: skips with a reason where it cannot run"
