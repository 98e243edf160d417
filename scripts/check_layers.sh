#!/usr/bin/env bash
# Fails on an include that points up the layers (ARCHITECTURE.md draws them): each folder of
# the program may include itself and the folders listed for it below, nothing else. Names the
# file and line of every include out of place, and any source folder that has no layer.
# Usage: scripts/check_layers.sh [source-dir]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# From the top down. The builds in system/ sit beside the common code, not under it: they
# implement core/system_layer.h and use the parser and the records, and nothing above them
# includes them.
declare -A may_include=(
  [app]="app server terminal transfer protocol parser core platform"
  [server]="server transfer protocol parser core platform"
  [terminal]="terminal transfer protocol parser core platform"
  [transfer]="transfer protocol parser core platform"
  [protocol]="protocol parser core platform"
  [parser]="parser core platform"
  [core]="core platform"
  [system/generic]="system/generic system/plain parser core platform"
  [system/hp150]="system/hp150 system/plain parser core platform"
  [system/rainbow]="system/rainbow parser core platform"
  [system/plain]="system/plain parser core platform"
  [platform/rainbow]="platform/rainbow platform/dos platform/host"
  [platform/hp150]="platform/hp150 platform/dos platform/host"
  [platform/dos]="platform/dos platform/host"
  [platform/host]="platform/host"
  [unboo]="unboo"
)

# The layer a file belongs to: its first two folders if they have one, else its first.
layer_of() {
  local dir=${1%/*}
  local two=${dir%%/*}
  local rest=${dir#*/}
  [ "$rest" != "$dir" ] && two="$two/${rest%%/*}"
  if [ -n "${may_include[$two]+x}" ]; then
    echo "$two"
  elif [ -n "${may_include[${dir%%/*}]+x}" ]; then
    echo "${dir%%/*}"
  fi
}

allowed() {
  local target=$1 layer
  for layer in ${may_include[$2]}; do
    [[ $target == "$layer"/* ]] && return 0
  done
  return 1
}

failures=0
while IFS= read -r file; do
  file=${file#./}
  layer=$(layer_of "$file")
  if [ -z "$layer" ]; then
    echo "$file: in no layer; add its folder to scripts/check_layers.sh"
    failures=$((failures + 1))
    continue
  fi
  while IFS=: read -r line target; do
    if ! allowed "$target" "$layer"; then
      echo "$file:$line: includes \"$target\", above $layer (it may include: ${may_include[$layer]})"
      failures=$((failures + 1))
    fi
  done < <(awk '/^[ \t]*#[ \t]*include[ \t]*"/ {
                 t = $0; sub(/^[^"]*"/, "", t); sub(/".*/, "", t); print FNR ":" t }' "$file")
done < <(find . \( -path ./.git -o -path './build*' -o -path ./tests -o -path ./bench \) -prune \
           -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) out of their layer"
  exit 1
fi
echo "every include points down"
