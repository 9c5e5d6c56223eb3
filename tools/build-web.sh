#!/usr/bin/env bash
# Builds the browser page into BUILD_DIR/page: index.html, index.js, index.wasm and index.data
# (the pictures and sounds of RESOURCES, a native build's resource root).
#
#   tools/build-web.sh BUILD_DIR RESOURCES
set -euo pipefail

build=$1
resources=$(realpath "$2")
export NODE_PATH=/usr/share/nodejs
libs=$(bash "$(dirname "$0")/c-libs.sh" web)
# Only ours: the machine's own (native) libraries must not be found.
export PKG_CONFIG_LIBDIR="$libs" PKG_CONFIG_PATH=

# pkg-config's answers stay in the cache: libraries built anew (another version) need a new one.
mkdir -p "$build"
if [ "$(cat "$build/libs.path" 2>/dev/null)" != "$libs" ]; then
  rm -f "$build/CMakeCache.txt"
  echo "$libs" >"$build/libs.path"
fi
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMC_WEB_RESOURCES="$resources" >/dev/null
cmake --build "$build" --target meadow-clinic-web -j "$(nproc)"
echo "web: the page is in $build/page"
