#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the asset pipeline need.
# Only missing packages are installed, so a second run costs a dpkg query and nothing else.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  # Compiled objects shared by the build trees and clones (cmake/CompilerCache.cmake).
  ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libasound2-dev
  libgles-dev libegl-dev libegl1-mesa-dev libgl1-mesa-dri libegl-mesa0 libgbm-dev
  libspng-dev libpng-dev zlib1g-dev
  libastcenc-dev liblz4-dev
  # The web page's pictures: lossy WebP made here, decoded in the page.
  libwebp-dev
  libplist-dev
  librsvg2-dev libcairo2-dev
  libmp3lame-dev libebur128-dev
  libfreetype-dev
  nlohmann-json3-dev
  fonts-comfortaa
  openjdk-17-jdk-headless
  xvfb xauth
  # The fuzz targets: clang's libFuzzer.
  clang-14 libclang-rt-14-dev
  # The web build and its browser test; dpkg-dev unpacks the libraries' source packages.
  emscripten dpkg-dev chromium
  # The library for ARM phones (make arm) and its tests under emulation (make test-arm).
  g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user
)
# A node from elsewhere brings its own npm; Debian's would fight it.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
