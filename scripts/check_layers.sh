#!/usr/bin/env bash
# Fails when a source file includes a header from a folder above its own.
# The door and zvldata are each built bottom-up; each folder may use only
# those listed for it. Below both stands src/directory, the directory's
# format (its record layouts, file names and List By orders), which needs
# nothing but the standard library.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A allowed=(
  [src/directory]="directory"
  [src/kit]="kit"
  [src/core]="core kit directory"
  [src/data]="data core kit directory"
  [src/browse]="browse data core kit directory"
  [src/help]="help data core kit directory"
  [src/door]="door browse help data core kit directory"
  # zvldata stands on the directory's format and may borrow from the door
  # kit; core/ and the folders above it are the door's alone.
  [tools/zvldata/base]="zvldata/base directory kit"
  [tools/zvldata/format]="zvldata/format zvldata/base directory kit"
  [tools/zvldata/nodelist]="zvldata/nodelist zvldata/format zvldata/base directory kit"
  [tools/zvldata/store]="zvldata/store zvldata/format zvldata/base directory kit"
  [tools/zvldata/steps]="zvldata/steps zvldata/store zvldata/nodelist zvldata/format zvldata/base directory kit"
  [tools/zvldata/commands]="zvldata/commands zvldata/steps zvldata/store zvldata/nodelist zvldata/format zvldata/base directory kit"
  [tools/zvldata/app]="zvldata/app zvldata/commands zvldata/steps zvldata/store zvldata/nodelist zvldata/format zvldata/base directory kit"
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
