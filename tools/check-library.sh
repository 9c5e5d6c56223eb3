#!/usr/bin/env bash
# Checks that a built libmeadowclinic.so can be loaded on a phone as it is: it needs only the
# system's C, maths, dl, log, EGL and GLES libraries (and on this machine's own build the C++
# runtime), it exports only the JNI load hook and the renderer's natives, and its LOAD segments
# are aligned to 16 KB pages. Prints what it found, and the size once stripped.
#
#   tools/check-library.sh LIBRARY [TOOL_PREFIX]    TOOL_PREFIX: aarch64-linux-gnu- and the like
set -euo pipefail

lib=$1
prefix=${2:-}
[ -f "$lib" ] || { echo "check-library: no $lib (make arm or make test builds it)"; exit 1; }
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

allowed='^(libc\.so.*|libm\.so.*|libdl\.so.*|liblog\.so|libEGL\.so.*|libGLESv2\.so.*|ld-linux.*\.so\.[0-9]+)$'
# The C++ runtime may stay shared only where it is this machine's.
[ -n "$prefix" ] || allowed='^(libc\.so.*|libm\.so.*|libdl\.so.*|liblog\.so|libEGL\.so.*|libGLESv2\.so.*|ld-linux.*\.so\.[0-9]+|libstdc\+\+\.so\.6|libgcc_s\.so\.1)$'
needed=$("${prefix}readelf" -dW "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
echo "NEEDED: $(echo $needed)"
for n in $needed; do
  [[ "$n" =~ $allowed ]] || fail "needs $n"
done

exports=$("${prefix}nm" -D --defined-only "$lib" | awk '{print $NF}')
count=$(echo "$exports" | grep -c . || true)
echo "exports: $count"
jni=$(echo "$exports" | grep -cE '^(JNI_OnLoad|Java_org_meadowclinic_engine_ClinicRenderer_native[A-Za-z]+)$' || true)
[ "$count" = "$jni" ] || fail "exports $((count - jni)) symbols besides the JNI ones: $(echo "$exports" | grep -vE '^(JNI_OnLoad|Java_)' | head -n 5 | tr '\n' ' ')"
echo "$exports" | grep -qx JNI_OnLoad || fail "no JNI_OnLoad"
[ "$jni" -ge 2 ] || fail "no natives"

aligns=$("${prefix}readelf" -lW "$lib" | awk '$1 == "LOAD" {print $NF}' | sort -u)
echo "LOAD alignment: $(echo $aligns)"
for a in $aligns; do
  (( a >= 0x4000 )) || fail "a LOAD segment is aligned to $a, below 16 KB"
done

stripped=$(mktemp)
trap 'rm -f "$stripped"' EXIT
"${prefix}strip" --strip-unneeded -o "$stripped" "$lib"
echo "size: $(stat -c %s "$lib") bytes, $(stat -c %s "$stripped") stripped"
exit "$failed"
