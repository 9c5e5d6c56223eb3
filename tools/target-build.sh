#!/usr/bin/env bash
# Builds the game for a target in BUILD_DIR: libmeadowclinic.so and the headless host on the
# static C libraries of tools/c-libs.sh, with the resources of a native build. TRIPLE is a Debian
# cross compiler's (aarch64-linux-gnu, arm-linux-gnueabihf), whose EGL, GLES and test libraries
# come from a sysroot of the target's packages (tools/arm-sysroot.sh), or this machine's own
# (x86_64-linux-gnu). With --tests also the suites, to run under qemu; with --jvm the sysroot
# carries the JVM for the JNI suite; with --library only libmeadowclinic.so is built.
#
#   tools/target-build.sh TRIPLE BUILD_DIR RESOURCES [--tests] [--jvm] [--library]   JOBS=4 by default
set -euo pipefail

triple=$1
build=$2
resources=$(realpath "$3")
shift 3
tests=OFF
jvm=
targets=(meadowclinic meadow-clinic)
for flag in "$@"; do
  case "$flag" in
    --tests) tests=ON ;;
    --library) targets=(meadowclinic) ;;
    --jvm) jvm=jvm ;;
    *) echo "target-build: unknown flag $flag" >&2; exit 2 ;;
  esac
done
here=$(cd "$(dirname "$0")" && pwd)
jobs=${JOBS:-4}

libs=$(MC_LIBS_JOBS=$jobs bash "$here/c-libs.sh" "$triple")
cmake_args=(-DCMAKE_BUILD_TYPE=Release -DMC_TARGET_ONLY=ON -DMC_TESTS="$tests"
  -DMC_NATIVE_RESOURCES="$resources")
case "$triple" in
  aarch64-linux-gnu | arm-linux-gnueabihf)
    arch=$([ "$triple" = aarch64-linux-gnu ] && echo arm64 || echo armhf)
    sysroot=$(bash "$here/arm-sysroot.sh" "$arch" $jvm)
    cmake_args+=(-DCMAKE_TOOLCHAIN_FILE="$here/../cmake/toolchains/$triple.cmake"
      -DMC_SYSROOT="$sysroot")
    ;;
esac
# Only ours: the machine's own libraries must not be found through pkg-config.
export PKG_CONFIG_LIBDIR="$libs" PKG_CONFIG_PATH=
bash "$here/fresh-tree.sh" "$build" "$libs"
cmake --no-warn-unused-cli -S "$here/.." -B "$build" -G Ninja "${cmake_args[@]}" >/dev/null
if [ "$tests" = ON ]; then
  cmake --build "$build" -j "$jobs"
else
  cmake --build "$build" --target "${targets[@]}" -j "$jobs"
fi
