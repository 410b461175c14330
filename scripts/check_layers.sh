#!/usr/bin/env bash
# Fails when a source file includes a header from a folder above its own.
# The door is built bottom-up; each folder may use only those listed for it.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A allowed=(
  [kit]="kit"
  [core]="core kit"
  [data]="data core kit"
  [browse]="browse data core kit"
  [help]="help data core kit"
  [door]="door browse help data core kit"
)
bad=0
while IFS= read -r file; do
  layer=${file#src/}
  layer=${layer%%/*}
  if [ -z "${allowed[$layer]+x}" ]; then
    echo "layers: $file: src/$layer/ has no place in the layering" >&2
    bad=1
    continue
  fi
  while IFS=: read -r line target; do
    folder=${target%%/*}
    case " ${allowed[$layer]} " in
      *" $folder "*) ;;
      *)
        echo "layers: $file:$line: $layer/ includes $target" >&2
        bad=1
        ;;
    esac
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
    sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/' || true)
done < <(git ls-files 'src/*.cc' 'src/*.h')
[ "$bad" -eq 0 ] && echo "layers: every include points down"
exit "$bad"
