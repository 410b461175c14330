#!/usr/bin/env bash
# Builds the Debian package from a Release build, unpacks it into a scratch
# root and tries what it installed: the programs, the manual pages and the
# sample directory.
#   package_test.sh SOURCE_DIR BUILD_DIR
# BUILD_DIR is kept between runs, so a second run only rebuilds what changed.
set -euo pipefail
src=$1
build=$2
jobs=${ZVL_JOBS:-4}

fail() {
  echo "package test: $*" >&2
  exit 1
}
# Exit 77 (skipped) on a system without them; scripts/test.sh installs them
# where apt-get is there.
for tool in dpkg-deb man; do
  command -v "$tool" >/dev/null || { echo "$tool not found: skipped"; exit 77; }
done

generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$src" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DZVL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
rm -f "$build"/zvl_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/zvl_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no zvl_*.deb in $build"
deb=${debs[0]}

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

# The control fields a sysop's dpkg reads.
[ "$(dpkg-deb -f "$deb" Package)" = zvl ] || fail "package name is not zvl"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6; do
  [[ $depends == *"$lib"* ]] || fail "Depends ($depends) lacks $lib"
done
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer field"

for file in usr/bin/zvldoor usr/bin/zvldata usr/share/man/man1/zvldoor.1.gz \
  usr/share/man/man1/zvldata.1.gz usr/share/doc/zvl/README.md usr/share/doc/zvl/LICENSE \
  usr/share/doc/zvl/samples/nodes.csv usr/share/doc/zvl/sample-data/STATE.DAT; do
  [ -e "$root/$file" ] || fail "$file is not in the package"
done

# Release programs are stripped.
for prog in zvldoor zvldata; do
  if readelf -S "$root/usr/bin/$prog" | grep -q '\.symtab'; then
    fail "usr/bin/$prog is not stripped"
  fi
done

version=$("$root/usr/bin/zvldoor" --version)
[ "$version" = "Zolvane List Door (zvldoor) 2.00" ] || fail "zvldoor --version said: $version"
version=$("$root/usr/bin/zvldata" --version)
[ "$version" = "Zolvane List Door (zvldata) 2.00" ] || fail "zvldata --version said: $version"
"$root/usr/bin/zvldata" check "$root/usr/share/doc/zvl/sample-data" >/dev/null ||
  fail "the installed sample directory does not pass zvldata check"

# Each page renders without a warning and has the sections a man page has.
for page in zvldoor zvldata; do
  path=$root/usr/share/man/man1/$page.1.gz
  warnings=$(MANWIDTH=80 man --warnings -l "$path" 2>&1 >/dev/null) ||
    fail "man -l $page.1 failed: $warnings"
  [ -z "$warnings" ] || fail "man -l $page.1 warns: $warnings"
  text=$(MANWIDTH=80 man -l "$path" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES; do
    grep -q "^$section\$" <<<"$text" || fail "$page.1 has no $section section"
  done
done
echo "package test: $(basename "$deb") installs and runs"
