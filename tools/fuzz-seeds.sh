#!/usr/bin/env bash
# Gathers each fuzz target's seeds into OUT/<target>/ (as links): the real built files the target
# reads, and the inputs kept in fuzz/corpus/<target>/ (hand-made cases and every input a run has
# found a fault with). Used by tools/run-fuzz.sh and by the seed corpus test.
#
#   tools/fuzz-seeds.sh RESOURCE_ROOT OUT
set -euo pipefail

resources=$(realpath "$1")
out="$2"
src=$(realpath "$(dirname "$0")/..")

# target: what of the resource root it reads; beside these, the source files named after a '|'.
table=(
  "atlas:*.plist"
  "particles:*.plist"
  "picture:*.png|tests/fixtures/pngsuite/*.png"
  "settings:"
  "script:|tools/demo.script"
)

rm -rf "$out"
for row in "${table[@]}"; do
  target=${row%%:*}
  rule=${row#*:}
  built=${rule%%|*}
  extra=
  [[ $rule == *"|"* ]] && extra=${rule#*|}
  dir="$out/$target"
  mkdir -p "$dir"
  files=()
  if [ -n "$built" ]; then
    while IFS= read -r f; do files+=("$f"); done < <(find "$resources" -type f -name "$built" | sort)
  fi
  for pattern in $extra; do
    for f in "$src"/$pattern; do [ -f "$f" ] && files+=("$f"); done
  done
  for f in "$src/fuzz/corpus/$target"/*; do [ -f "$f" ] && files+=("$f"); done
  for f in "${files[@]}"; do
    # Named by where the file came from, so two "stage1.plist" of different folders both stay.
    rel=${f#"$resources/"}
    rel=${rel#"$src/"}
    ln -s "$f" "$dir/${rel//\//_}"
  done
done
