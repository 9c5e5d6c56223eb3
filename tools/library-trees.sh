#!/usr/bin/env bash
# The phone library unsanitized for this machine and for arm64 (with the headless host, for the
# arm64 play under qemu), each in ROOT/lib-<triple>, for the checks among the tests.
#
#   tools/library-trees.sh ROOT RESOURCES    JOBS=4 by default
set -euo pipefail

root=$1
resources=$2
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/target-build.sh" "$(gcc -dumpmachine)" "$root/lib-$(gcc -dumpmachine)" "$resources" --library
bash "$here/target-build.sh" aarch64-linux-gnu "$root/lib-aarch64-linux-gnu" "$resources" --jvm
