#!/usr/bin/env bash
# Runs the README's two commands from a clean clone of the current commit in
# a minimal Debian 12 root, as a new sysop's machine has it: debootstrap's
# minbase with only cmake, make and g++ added. Catches a step that works on
# a developer's machine only because something happens to be installed.
#   scripts/fresh-check.sh
# The root is made once and kept outside the clone (ZVL_FRESH_CACHE, default
# ${XDG_CACHE_HOME:-$HOME/.cache}/zvl-fresh-root); each run works in a copy,
# so what the test command installs never reaches the cached root. Debian
# packages fetched in the root are kept there too. ZVL_FRESH_MIRROR sets the
# Debian mirror. Skips (exit 0, with a line saying why) where it cannot run:
# not root, no debootstrap and no apt-get to get it, or no mirror.
set -euo pipefail

skip() {
  echo "fresh-check: skipped: $*"
  exit 0
}
[ "$(id -u)" -eq 0 ] || skip "needs root (debootstrap and chroot)"
cd "$(dirname "$0")/.."
src=$PWD
fail() {
  echo "fresh-check: FAILED: $*" >&2
  exit 1
}

suite=bookworm
mirror=${ZVL_FRESH_MIRROR:-http://deb.debian.org/debian}
cache=${ZVL_FRESH_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/zvl-fresh-root}
pristine=$cache/$suite
jobs=${ZVL_JOBS:-4}

command -v git >/dev/null || skip "git not found"
reach_mirror() {
  if command -v wget >/dev/null; then
    wget -q -T 20 -t 1 -O /dev/null "$mirror/dists/$suite/Release"
  elif command -v curl >/dev/null; then
    curl -fsS -m 20 -o /dev/null "$mirror/dists/$suite/Release"
  else
    return 0  # nothing to ask with; debootstrap will tell
  fi
}
# The test command installs packages in the root even when it is cached.
reach_mirror || skip "$mirror cannot be reached"
if [ ! -f "$pristine/.zvl-ready" ]; then
  if ! command -v debootstrap >/dev/null; then
    command -v apt-get >/dev/null || skip "debootstrap not found, and no apt-get to install it"
    echo "fresh-check: installing debootstrap"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap \
      >/dev/null || skip "could not install debootstrap"
  fi
  echo "fresh-check: making a minimal Debian $suite root in $pristine (once)"
  rm -rf "$pristine.new"
  mkdir -p "$cache"
  debootstrap --variant=minbase "$suite" "$pristine.new" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    fail "debootstrap failed; see $cache/debootstrap.log"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zvl-fresh.XXXXXX")
root=$work/root
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
# A stop by signal still unmounts what the root borrowed from this machine.
trap 'exit 130' INT TERM
bind() {  # HOST_DIR ROOT_DIR
  mkdir -p "$2"
  mount --bind "$1" "$2"
  mounted+=("$2")
}
# What a chroot needs to build, run ptys and fetch packages.
enter() {  # ROOT
  bind /proc "$1/proc"
  bind /dev "$1/dev"
  [ -d /dev/pts ] && bind /dev/pts "$1/dev/pts"
  mkdir -p "$cache/archives/partial"
  bind "$cache/archives" "$1/var/cache/apt/archives"
  cp -L /etc/resolv.conf "$1/etc/resolv.conf" 2>/dev/null || true
}
leave() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}"; done
  mounted=()
}
in_root() {  # ROOT COMMAND...
  local dir=$1
  shift
  chroot "$dir" /usr/bin/env -i HOME=/root PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin \
    TERM=xterm LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive ZVL_JOBS="$jobs" "$@"
}

# The README's promise for its first command: CMake, make and a C++ compiler.
if [ ! -f "$pristine/.zvl-ready" ]; then
  enter "$pristine.new"
  in_root "$pristine.new" sh -c 'apt-get update -qq && apt-get install -y -qq cmake make g++' \
    >>"$cache/debootstrap.log" 2>&1 || fail "installing cmake make g++ failed; see $cache/debootstrap.log"
  in_root "$pristine.new" apt-get clean
  leave
  touch "$pristine.new/.zvl-ready"
  rm -rf "$pristine"
  mv "$pristine.new" "$pristine"
fi

started=$(date +%s)
echo "fresh-check: copying the root"
cp -a "$pristine" "$root"
enter "$root"
# A clean clone of what is committed: nothing the working tree has lying about.
git clone -q --no-local "$src" "$root/src/zvl"
git -C "$root/src/zvl" checkout -q "$(git rev-parse HEAD)"

echo "fresh-check: the README's first command"
# Step 5 leaves, Y confirms; run on a terminal of its own, as the sysop would.
readme_first=$(sed -n '3p' "$src/README.md" | sed 's/^ *//')
[[ $readme_first == "cmake -S . -B build"*"zvldoor --local"* ]] ||
  fail "README's first command is not where this script looks (line 3): $readme_first"
in_root "$root" sh -c "cd /src/zvl && { sleep 3; printf 5; sleep 1; printf Y; sleep 2; } |
  script -qefc '$readme_first' /dev/null" >"$work/first.log" 2>&1 ||
  { tail -40 "$work/first.log" >&2; fail "the README's first command failed"; }
grep -q "Zolvane List Main Menu" "$work/first.log" ||
  { tail -40 "$work/first.log" >&2; fail "the door showed no main menu"; }

echo "fresh-check: the README's test command (scripts/test.sh)"
in_root "$root" sh -c "cd /src/zvl && scripts/test.sh" >"$work/test.log" 2>&1 ||
  { tail -60 "$work/test.log" >&2; fail "scripts/test.sh failed in the fresh root"; }
grep -E "tests passed|tests failed" "$work/test.log" | tail -1
# The package test is what a missing tool broke before; a skip hides that.
grep -qE 'package\.InstallsAndRuns \.+ +Passed' "$work/test.log" ||
  fail "the package test did not pass in the fresh root: $(grep 'package\.InstallsAndRuns' "$work/test.log" | tail -1)"
# The browser tests too: a chromium that failed to install or to start in
# the fresh root would only skip them.
grep -qE 'HtmlBrowserTest\.EachSearchFindsWhatTheDoorFindsSortedByItsField \.+ +Passed' "$work/test.log" ||
  fail "the browser tests did not pass in the fresh root: $(grep 'HtmlBrowserTest\.EachSearch' "$work/test.log" | tail -1)"
echo "fresh-check: both README commands pass on a fresh Debian $suite ($(($(date +%s) - started)) s)"
