#!/usr/bin/env bash
# Builds the browser page into BUILD_DIR/page: index.html, the game's JavaScript and WebAssembly,
# and the packages of the pictures and sounds of RESOURCES, a native build's resource root, with
# the pictures' web forms from the web-resources folder beside it (host/web/package-page.mjs).
#
#   tools/build-web.sh BUILD_DIR RESOURCES
set -euo pipefail

build=$1
resources=$(realpath "$2")
export NODE_PATH=/usr/share/nodejs
libs=$(bash "$(dirname "$0")/c-libs.sh" web)
# Only ours: the machine's own (native) libraries must not be found.
export PKG_CONFIG_LIBDIR="$libs" PKG_CONFIG_PATH=

bash "$(dirname "$0")/fresh-tree.sh" "$build" "$libs"
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMC_WEB_RESOURCES="$resources" >/dev/null
cmake --build "$build" --target meadow-clinic-web -j "${JOBS:-4}"
node host/web/package-page.mjs "$build/built" "$build/page" "$resources" \
  "$(dirname "$resources")/web-resources" tools/wholegame.autoplay
echo "web: the page is in $build/page"
