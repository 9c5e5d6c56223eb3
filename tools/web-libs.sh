#!/usr/bin/env bash
# The web target's C libraries (with libwebp's decoder): tools/c-libs.sh for emscripten. Prints their pkg-config search path.
#
#   tools/web-libs.sh [CACHE_DIR]
exec bash "$(dirname "$0")/c-libs.sh" web "$@"
