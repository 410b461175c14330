#!/usr/bin/env bash
# scripts/test.sh run by root when something is missing: apt-get's own
# output goes to a log, not to the terminal, and the log is named (with
# its last lines) when apt-get fails. The system is this one with ninja
# taken off PATH, an `id` that says uid 0, and an apt-get that talks a
# lot and then installs ninja (puts it back on PATH) or fails.
#   test_sh_apt_log_test.sh SOURCE_DIR
set -euo pipefail
src=$1
bin=$(mktemp -d)
export TMPDIR=$bin/tmp
mkdir "$TMPDIR"
trap 'rm -rf "$bin"' EXIT
. "$src/tests/scripts/path_without.sh"
path_without "$bin" apt-get apt ninja sudo id
ninja=$(command -v ninja)
printf '#!/bin/sh\n[ "$1" = -u ] && echo 0 && exit 0\nexit 1\n' >"$bin/id"
cat >"$bin/apt-get" <<SCRIPT
#!/bin/sh
i=0
while [ \$i -lt 2000 ]; do echo "apt line \$i"; i=\$((i + 1)); done
[ "\$1" = install ] || exit 0
if [ -e "$bin/apt-fails" ]; then
  echo "E: Unable to locate package ninja-build" >&2
  exit 100
fi
ln -s "$ninja" "$bin/ninja"
SCRIPT
chmod +x "$bin/apt-get" "$bin/id"

fail() {
  echo "test.sh as root with apt-get: $*" >&2
  echo "$out" >&2
  exit 1
}

# Installed: a line saying what, none of apt-get's, and no log left.
status=0
out=$(PATH=$bin "$src/scripts/test.sh" --check 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after installing, not 0"
grep -q '^Installing: ninja-build' <<<"$out" || fail "does not say what it installs"
! grep -q 'apt line' <<<"$out" || fail "shows apt-get's output"
[ -z "$(ls "$TMPDIR")" ] || fail "left its log: $(ls "$TMPDIR")"

# A failed install names the log, which holds all apt-get said.
rm "$bin/ninja"
touch "$bin/apt-fails"
status=0
out=$(PATH=$bin "$src/scripts/test.sh" --check 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "exit status $status after a failed install, not 1"
log=$(sed -n 's/^scripts\/test.sh: apt-get failed; all it said is in \([^ ]*\), ending:$/\1/p' <<<"$out")
[ -n "$log" ] && [ -f "$log" ] || fail "does not name its log"
grep -q '^E: Unable to locate package ninja-build$' <<<"$out" || fail "does not show the error"
[ "$(grep -c 'apt line' <<<"$out")" -le 5 ] || fail "shows more than the log's end"
grep -q 'apt line 1999' "$log" || fail "the log does not hold apt-get's output"
echo "test.sh as root: apt-get's output goes to a log, named when it fails"
