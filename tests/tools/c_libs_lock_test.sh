#!/usr/bin/env bash
# Two runs of the C libraries' recipe at once on one machine, for one toolchain, into one cache:
# both finish, each library is built once, and no run builds where the other does. The builds are
# stand-ins of half a second each, so this costs seconds.
set -euo pipefail
recipe="$(dirname "$0")/../../tools/c-libs.sh"
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
toolchain=$(gcc -dumpmachine)

MC_LIBS_FAKE_BUILD=0.5 bash "$recipe" "$toolchain" "$cache" >"$cache/a.out" 2>"$cache/a.err" &
first=$!
MC_LIBS_FAKE_BUILD=0.5 bash "$recipe" "$toolchain" "$cache" >"$cache/b.out" 2>"$cache/b.err" &
second=$!
failed=0
wait "$first" || failed=1
wait "$second" || failed=1
cat "$cache/a.err" "$cache/b.err"
[ "$failed" = 0 ] || { echo "FAILED: a run failed"; exit 1; }
cmp -s "$cache/a.out" "$cache/b.out" || { echo "FAILED: the runs print different search paths"; exit 1; }
built=$(cat "$cache/a.err" "$cache/b.err" | grep -c '^c-libs: building' || true)
[ "$built" = 5 ] || { echo "FAILED: $built builds, not one of each of the 5 libraries"; exit 1; }
[ -z "$(find "$cache" -maxdepth 1 -name 'work.*')" ] || { echo "FAILED: a work folder was left"; exit 1; }
