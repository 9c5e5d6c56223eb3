#!/usr/bin/env bash
# Builds the libFuzzer targets with Debian's clang in BUILD (its own CMake tree) and runs each for
# FUZZ_SECONDS (default 60), one after the other, seeded from the built resources in RESOURCES.
# New inputs collect in BUILD/corpus/<target>; a fault leaves its input in BUILD/crashes/<target>/
# and stops the run. Copy such an input into fuzz/corpus/<target>/ once it is mended: the seed corpus
# test of `make test` then runs it for ever after.
#
#   tools/run-fuzz.sh BUILD RESOURCES [TARGET ...]     FUZZ_SECONDS, FUZZ_JOBS (parallel runs a target)
set -euo pipefail

build=$(realpath -m "$1")
resources="$2"
shift 2
seconds="${FUZZ_SECONDS:-60}"
jobs="${FUZZ_JOBS:-1}"
src=$(realpath "$(dirname "$0")/..")
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(atlas particles settings script picture)

if [ ! -f "$build/CMakeCache.txt" ]; then
  # Without the source (no network), the picture target runs on Debian's uninstrumented build.
  spng=$(bash "$src/tools/fetch-libspng-source.sh") || spng=
  CC=clang-14 CXX=clang++-14 cmake -S "$src" -B "$build" -DMC_FUZZ=ON -DMC_TESTS=OFF -DMC_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
    -DMC_SPNG_SOURCE="$spng"
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

bash "$src/tools/fuzz-seeds.sh" "$resources" "$build/seeds"
parallel=()
[ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/crashes/$t" "$build/logs/$t"
  echo "fuzz: $t for ${seconds}s"
  # Big pictures are cut to their first 64 KiB as inputs: a damaged start is what a reader meets.
  # Parallel jobs write their logs into the working folder.
  (cd "$build/logs/$t" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -timeout=60 \
      -rss_limit_mb=4096 -print_final_stats=1 "${parallel[@]}" \
      -artifact_prefix="$build/crashes/$t/" "$build/corpus/$t" "$build/seeds/$t")
done
