# Sourced by the scripts' tests: path_without DIR NAME... links every tool
# on PATH into DIR except the NAMEs, so a test can run a script on this
# system with those tools taken away.
path_without() {
  local bin=$1 dir tool name
  shift
  IFS=: read -ra dirs <<<"$PATH"
  for dir in "${dirs[@]}"; do
    [ -d "$dir" ] || continue
    for tool in "$dir"/*; do
      name=$(basename "$tool")
      [[ " $* " == *" $name "* ]] && continue
      [ -x "$tool" ] && [ ! -e "$bin/$name" ] && ln -s "$tool" "$bin/$name"
    done
  done
  return 0
}
