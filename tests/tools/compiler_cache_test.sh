#!/usr/bin/env bash
# The compiler cache (cmake/CompilerCache.cmake) on a one-file project: a second clone in another
# folder takes the first clone's object, whose __FILE__ names no clone's folder, and a cache that
# cannot be written is left out with a warning while the build still succeeds.
set -euo pipefail
module="$(cd "$(dirname "$0")/../.." && pwd)/cmake/CompilerCache.cmake"
command -v ccache >/dev/null || { echo "no ccache: tools/setup.sh installs it"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A clone of the project at $1; builds it with the cache at $2, its configure output in $1.log.
build() {
  mkdir -p "$1/src"
  # A unity build, as our trees' are: its batch file includes the source by its full path.
  printf 'cmake_minimum_required(VERSION 3.25)\nproject(where CXX)\ninclude(%s)\nadd_executable(where src/where.cpp)\nset_target_properties(where PROPERTIES UNITY_BUILD ON)\n' \
    "$module" >"$1/CMakeLists.txt"
  printf '#include <cstdio>\nint main() { std::puts(__FILE__); }\n' >"$1/src/where.cpp"
  cmake -S "$1" -B "$1/build" -G Ninja -DMC_COMPILER_CACHE="$2" >"$1.log" 2>&1
  cmake --build "$1/build" >>"$1.log" 2>&1
}
hits() { CCACHE_DIR=$work/cache ccache --print-stats | awk '$1 ~ /_cache_hit$/ {n += $2} END {print n + 0}'; }
fail() { echo "FAIL: $*"; exit 1; }

build "$work/one" "$work/cache"
[ "$(hits)" = 0 ] || fail "the first clone hit an empty cache"
build "$work/a-second-clone" "$work/cache"
[ "$(hits)" = 1 ] || fail "the second clone missed the first clone's object ($(hits) hits)"
where=$("$work/a-second-clone/build/where")
[ "${where#/}" = "$where" ] || fail "__FILE__ is \"$where\", a clone's own folder"

# Under a file, so that even root cannot write it.
touch "$work/file"
build "$work/third" "$work/file/cache" || fail "a build with an unwritable cache failed: $(cat "$work/third.log")"
grep -q "cannot be written" "$work/third.log" || fail "no line says the cache is left out"
"$work/third/build/where" >/dev/null || fail "the program built without the cache does not run"
echo "ok: a second clone hits, __FILE__ names no clone, an unwritable cache is left out"
