#!/usr/bin/env bash
# Fails when a source file includes a header from a folder above its own.
# The door and zvldata are each built bottom-up; each folder may use only
# those listed for it.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A allowed=(
  [src/kit]="kit"
  [src/core]="core kit"
  [src/data]="data core kit"
  [src/browse]="browse data core kit"
  [src/help]="help data core kit"
  [src/door]="door browse help data core kit"
  # zvldata borrows only the door kit's CP437 table.
  [tools/zvldata/base]="zvldata/base kit"
  [tools/zvldata/format]="zvldata/format zvldata/base kit"
  [tools/zvldata/nodelist]="zvldata/nodelist zvldata/format zvldata/base kit"
  [tools/zvldata/store]="zvldata/store zvldata/format zvldata/base kit"
  [tools/zvldata/steps]="zvldata/steps zvldata/store zvldata/nodelist zvldata/format zvldata/base kit"
  [tools/zvldata/commands]="zvldata/commands zvldata/steps zvldata/store zvldata/nodelist zvldata/format zvldata/base kit"
  [tools/zvldata/app]="zvldata/app zvldata/commands zvldata/steps zvldata/store zvldata/nodelist zvldata/format zvldata/base kit"
)
bad=0
while IFS= read -r file; do
  case $file in
    src/*) root=src ;;
    *) root=tools/zvldata ;;
  esac
  layer=${file#"$root"/}
  layer=$root/${layer%%/*}
  if [ -z "${allowed[$layer]+x}" ]; then
    echo "layers: $file: $layer/ has no place in the layering" >&2
    bad=1
    continue
  fi
  while IFS=: read -r line target; do
    case $target in
      # A folder's own folders are part of it (steps/update/ of steps/).
      zvldata/*) folder=${target#zvldata/} folder=zvldata/${folder%%/*} ;;
      *) folder=${target%%/*} ;;
    esac
    case " ${allowed[$layer]} " in
      *" $folder "*) ;;
      *)
        echo "layers: $file:$line: ${layer#"$root"/}/ includes $target" >&2
        bad=1
        ;;
    esac
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
    sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/' || true)
done < <(git ls-files 'src/*.cc' 'src/*.h' 'tools/zvldata/*.cc' 'tools/zvldata/*.h')
[ "$bad" -eq 0 ] && echo "layers: every include points down"
exit "$bad"
