#!/usr/bin/env bash
# Readies BUILD_DIR for a configure on the C libraries in LIBS: its cache goes when the libraries
# were built anew (pkg-config's answers stay in it) or when it was made by another generator than
# Ninja, which CMake refuses to switch in place.
#
#   tools/fresh-tree.sh BUILD_DIR LIBS
set -euo pipefail

build=$1
libs=$2
mkdir -p "$build"
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ "$(cat "$build/libs.path" 2>/dev/null)" != "$libs" ] || { [ -n "$generator" ] && [ "$generator" != Ninja ]; }; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  echo "$libs" >"$build/libs.path"
fi
