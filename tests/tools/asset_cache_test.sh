#!/usr/bin/env bash
# The asset cache (tools/assetbuild/cached-step.sh) with a stand-in tool that counts its runs:
# a second clone copies the same bytes without running it, and a changed input, tools key or
# command runs it again; a failed step stores nothing; a cache that cannot be written still
# gives the build its outputs.
set -euo pipefail
step="$(cd "$(dirname "$0")/../.." && pwd)/tools/assetbuild/cached-step.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cache=$work/cache
runs=$work/runs
: >"$runs"

# A clone: its source and build roots, an input and the tools key.
clone() {
  mkdir -p "$work/$1/src" "$work/$1/build"
  printf 'art %s\n' "${2:-1}" >"$work/$1/src/picture.svg"
  printf 'tools %s\n' "${3:-1}" >"$work/$1/build/tools.key"
}
# The stand-in tool: writes a picture and its report from the input, and counts the run.
tool() {
  echo run >>"$runs"
  [ "${FAIL:-0}" = 0 ] || return 3
  mkdir -p "$(dirname "$2")"
  { cat "$1"; echo "$4"; } >"$2"
  echo "report of $4" >"$3"
}
export -f tool
export runs
# Builds clone $1 with the form $2: prints nothing, leaves the outputs in its build root.
build() {
  local root=$work/$1
  bash "$step" "${CACHE:-$cache}" "$root/build/tools.key" "$root/src" "$root/build" \
    --in "$root/src/picture.svg" --out "$root/build/res/picture.png" \
    --out "$root/build/cache/picture.txt" -- \
    bash -c 'tool "$@"' tool "$root/src/picture.svg" "$root/build/res/picture.png" \
    "$root/build/cache/picture.txt" "${2:-10x10}"
}
expect_runs() {
  local n
  n=$(wc -l <"$runs")
  [ "$n" = "$1" ] || { echo "FAILED: $2: the tool ran $n times, not $1"; exit 1; }
}

clone a
build a
expect_runs 1 "a first build"
clone b
build b
expect_runs 1 "a second clone of the same art"
cmp "$work/a/build/res/picture.png" "$work/b/build/res/picture.png"
cmp "$work/a/build/cache/picture.txt" "$work/b/build/cache/picture.txt"

clone c 2
build c
expect_runs 2 "changed art"
clone d 1 2
build d
expect_runs 3 "changed tools"
build a 12x12
expect_runs 4 "another form on the command line"
grep -q 12x12 "$work/a/build/res/picture.png" || { echo "FAILED: the new form's output was not kept"; exit 1; }

clone e 3
if FAIL=1 build e 2>/dev/null; then echo "FAILED: a failed step reported success"; exit 1; fi
expect_runs 5 "a failing step"
build e
expect_runs 6 "the same step after its failure, which stored nothing"

# A cache under a file, which no one can write, root included.
: >"$work/not-a-folder"
clone f 4
CACHE=$work/not-a-folder/cache build f 2>"$work/f.err"
expect_runs 7 "a cache that cannot be written"
[ -s "$work/f/build/res/picture.png" ] || { echo "FAILED: no output beside an unwritable cache"; exit 1; }
grep -q "could not store" "$work/f.err" || { echo "FAILED: the unwritten cache went unsaid"; exit 1; }
echo "asset cache: every case as expected"
