#!/usr/bin/env bash
# Builds the Debian package from a Release build, has lintian check it,
# unpacks it into a scratch root and tries what it installed: the programs,
# the manual pages and the sample directory.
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
for tool in dpkg-deb man lintian; do
  command -v "$tool" >/dev/null || { echo "$tool not found: skipped"; exit 77; }
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# Configures (extra cmake arguments in "$@"), builds and packs; sets $deb.
make_package() {
  local generator=()
  [ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
  cmake -S "$src" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DZVL_TESTS=OFF \
    "$@" >/dev/null
  cmake --build "$build" -j "$jobs" >/dev/null
  rm -f "$build"/zvl_*.deb
  (cd "$build" && cpack -G DEB >/dev/null)
  local debs=("$build"/zvl_*.deb)
  [ -f "${debs[0]}" ] || fail "cpack made no zvl_*.deb in $build"
  deb=${debs[0]}
}

# The package that installed a library, or nothing. dpkg knows each file by
# the path its package gives, /lib or /usr/lib, whichever the link leads to.
owner_of() {
  local real candidate
  [ -n "$1" ] || return 0
  real=$(readlink -f "$1") || real=$1
  for candidate in "$1" "$real" "${1#/usr}" "/usr${1#/usr}" "${real#/usr}" "/usr${real#/usr}"; do
    dpkg-query -S "$candidate" 2>/dev/null | head -1 | cut -d: -f1 | grep . && return
  done
  return 0
}

# Every library a program links must come with a package the Depends field
# names, or the program does not start where that package is missing.
# ($1 says which way the field was made.)
check_depends() {
  local depends unpacked prog soname path owner
  depends=" $(dpkg-deb -f "$deb" Depends | tr ',|' '  ') "
  unpacked=$root/depends-check
  dpkg-deb -x "$deb" "$unpacked"
  for prog in zvldoor zvldata; do
    for soname in $(readelf -d "$unpacked/usr/bin/$prog" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      path=$(ldd "$unpacked/usr/bin/$prog" | awk -v so="$soname" '$1 == so { print $3 }')
      owner=$(owner_of "$path")
      [ -n "$owner" ] || continue  # a library no package owns: nothing to name
      # A t64 library package also answers to its old name.
      [[ $depends == *" $owner "* || $depends == *" ${owner%t64} "* ]] ||
        fail "$1: Depends ($(dpkg-deb -f "$deb" Depends)) lacks $owner, for $prog's $soname"
    done
  done
  rm -rf "$unpacked"
}

# Without dpkg-shlibdeps the field is written from a list of our own.
make_package -DZVL_DPKG_SHLIBDEPS=OFF
check_depends "without dpkg-shlibdeps"
make_package -UZVL_DPKG_SHLIBDEPS
command -v dpkg-shlibdeps >/dev/null && check_depends "from dpkg-shlibdeps"
dpkg-deb -x "$deb" "$root"

# The control fields a sysop's dpkg reads.
[ "$(dpkg-deb -f "$deb" Package)" = zvl ] || fail "package name is not zvl"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer field"

# Debian policy: nothing the programs need under /usr/share/doc (it may be
# left out of an install), a machine-readable copyright file, a changelog.
for file in usr/bin/zvldoor usr/bin/zvldata usr/share/man/man1/zvldoor.1.gz \
  usr/share/man/man1/zvldata.1.gz usr/share/doc/zvl/README.md usr/share/doc/zvl/doc/running-under-a-bbs.md usr/share/doc/zvl/LICENSE \
  usr/share/doc/zvl/copyright usr/share/doc/zvl/changelog.gz \
  usr/share/doc/zvl/examples/nodes.csv usr/share/doc/zvl/examples/zvlnet.351 \
  usr/share/doc/zvl/examples/zvlnet.358.diff usr/share/zvl/sample-data/STATE.DAT \
  usr/share/doc/zvl/examples/zvl-update.service usr/share/doc/zvl/examples/zvl-update.timer \
  usr/share/doc/zvl/examples/zvl.default usr/share/doc/zvl/examples/zvl-update.cron; do
  [ -e "$root/$file" ] || fail "$file is not in the package"
done
[ ! -e "$root/usr/share/doc/zvl/sample-data" ] || fail "the sample directory is under /usr/share/doc"

# No error and no warning by Debian's own checker.
lint_status=0
lint=$(lintian --fail-on error,warning "$deb" 2>&1) || lint_status=$?
if [ "$lint_status" -ne 0 ] || grep -q '^[EW]: ' <<<"$lint"; then
  fail "lintian (status $lint_status): $lint"
fi

# Hardened as Debian builds its own: read-only relocations bound at start,
# stack protector, fortified libc calls.
for prog in zvldoor zvldata; do
  elf=$root/usr/bin/$prog
  readelf -lW "$elf" | grep -q GNU_RELRO || fail "$prog has no RELRO segment"
  readelf -dW "$elf" | grep -q 'BIND_NOW' || fail "$prog is not linked with -z now"
  syms=$(readelf --dyn-syms -W "$elf")
  grep -q __stack_chk_fail <<<"$syms" || fail "$prog is built without the stack protector"
  grep -q '__[a-z]*_chk' <<<"$syms" || fail "$prog is built without _FORTIFY_SOURCE"
done

# Release programs are stripped.
for prog in zvldoor zvldata; do
  if readelf -S "$root/usr/bin/$prog" | grep -q '\.symtab'; then
    fail "usr/bin/$prog is not stripped"
  fi
done

# The version project() gives in CMakeLists.txt.
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$project_version" ] || fail "no CMAKE_PROJECT_VERSION in $build/CMakeCache.txt"
version=$("$root/usr/bin/zvldoor" --version)
[ "$version" = "Zolvane List Door (zvldoor) $project_version" ] || fail "zvldoor --version said: $version"
[ "$(dpkg-deb -f "$deb" Version)" = "${version##* }" ] ||
  fail "the package's version $(dpkg-deb -f "$deb" Version) is not the program's ${version##* }"
version=$("$root/usr/bin/zvldata" --version)
[ "$version" = "Zolvane List Door (zvldata) $project_version" ] || fail "zvldata --version said: $version"
"$root/usr/bin/zvldata" check "$root/usr/share/zvl/sample-data" >/dev/null ||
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
  # Filled in when installing: the project's version, and no @NAME@ left.
  source=$(zcat "$path")
  grep -qF "\"Zolvane List Door $project_version\"" <<<"${source%%$'\n'*}" ||
    fail "$page.1's title line does not name version $project_version: ${source%%$'\n'*}"
  unfilled=$(grep -o '@ZVL_[A-Z_]*@' <<<"$source" | head -1) || true
  [ -z "$unfilled" ] || fail "$page.1 has $unfilled left in it"
  # Every installed path a page names is in the package.
  for named in $(MANWIDTH=1000 man -l "$path" 2>/dev/null | grep -o '/usr/[^ ,]*[^ ,.]'); do
    [ -e "$root$named" ] || fail "$page.1 names $named, which the package does not install"
  done
done

# A `cmake --install` elsewhere: the pages name that prefix, and
# install_manifest.txt lists every file, so the README's uninstall
# (xargs rm < install_manifest.txt) leaves nothing behind.
prefix=$root/elsewhere
rm -f "$build/install_manifest.txt"
cmake --install "$build" --prefix "$prefix" >/dev/null
text=$(MANWIDTH=1000 man -l "$prefix/share/man/man1/zvldoor.1.gz" 2>/dev/null)
grep -qF "zvldoor --local --data $prefix/share/zvl/sample-data" <<<"$text" ||
  fail "zvldoor.1 does not name the sample directory under $prefix"
grep -qF "$prefix/bin/zvldoor --data" <<<"$text" || fail "zvldoor.1 does not name $prefix/bin"
for page in zvldoor zvldata; do
  for named in $(MANWIDTH=1000 man -l "$prefix/share/man/man1/$page.1.gz" 2>/dev/null |
    grep -o '/usr/\(local/\)\?\(bin\|share\)/[^ ,]*' | sort -u); do
    fail "$page.1 names $named, not a path under $prefix"
  done
done
installed=$(cd "$prefix" && find . -type f | sed "s|^\.|$prefix|" | sort)
listed=$(sort "$build/install_manifest.txt")
[ "$installed" = "$listed" ] || fail "install_manifest.txt is not what was installed:
$(diff <(echo "$listed") <(echo "$installed"))"
echo "package test: $(basename "$deb") installs and runs"
