#!/usr/bin/env bash
# Sets zvldata's reading of a list in process (import --csv of the
# 5,000-entry list the benchmarks parse, build-bench/zvl_bench --parse-list)
# against the npm package nodelist 2.0.1 reading the same file warm, in
# rounds that take turns, and prints the medians' ratios:
#   bench/nodelist_peer.sh [PACKAGE]
# PACKAGE (or ZVL_NODELIST_PEER) is the package's folder, installed outside
# the project (npm install nodelist@2.0.1 in /tmp/nodelist-peer gives
# /tmp/nodelist-peer/node_modules/nodelist). Without node or the package
# it says so and stops. Only the code measured before is run: a package
# of another name, version or main file is refused.
set -euo pipefail
cd "$(dirname "$0")/.."
package=${1:-${ZVL_NODELIST_PEER:-}}
bench=build-bench/zvl_bench
main_sha256=422385b5a21975d650dd399bee9576ff68d25b7dbc1eaa953ea3a37de81b6149
say() { printf '  %-40s %s\n' "parse vs the npm nodelist peer" "$1"; }
if ! command -v node >/dev/null 2>&1; then say "skipped: no node"; exit 0; fi
if [ -z "$package" ] || [ ! -f "$package/package.json" ]; then
  say "skipped: no package (bench/nodelist_peer.sh PACKAGE, or ZVL_NODELIST_PEER)"
  exit 0
fi
[ -x "$bench" ] || { say "skipped: no $bench (scripts/bench.sh --build-only)"; exit 0; }
# Read as data, never run, until it is known to be the package measured.
what=$(node -e 'const p = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
  process.stdout.write(`${p.name}@${p.version} ${p.main}`);' "$package/package.json")
if [ "$what" != "nodelist@2.0.1 fidonet-nodelist.js" ] ||
  [ "$(sha256sum <"$package/fidonet-nodelist.js" | cut -d' ' -f1)" != "$main_sha256" ]; then
  say "refused: $package is not nodelist 2.0.1 as measured ($what)"
  exit 1
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
list=$tmp/NODELIST.122
"$bench" --peer-list="$list"
: >"$tmp/peer" >"$tmp/ours"
for _ in 1 2 3 4 5 6 7; do
  node bench/nodelist_peer.js "$(realpath "$package")" "$list" 40 >>"$tmp/peer"
  "$bench" --parse-list="$list" >>"$tmp/ours"
done
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ours=$(median <"$tmp/ours")
alone=$(cut -d' ' -f1 "$tmp/peer" | median)
fields=$(cut -d' ' -f2 "$tmp/peer" | median)
awk -v o="$ours" -v a="$alone" -v f="$fields" 'BEGIN {
  printf "  %-40s %9.3f ms vs %9.3f ms  %5.2fx  (goal 1x: %s)\n",
    "parse vs the peer, its fields split too", o, f, o / f, o / f <= 1 ? "met" : "MISSED"
  printf "  %-40s %9.3f ms vs %9.3f ms  %5.2fx  (goal 1x: %s)\n",
    "parse vs the peer'"'"'s reader alone", o, a, o / a, o / a <= 1 ? "met" : "MISSED"
}'
