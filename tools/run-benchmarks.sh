#!/usr/bin/env bash
# Runs every benchmark executable of a release build and prints its medians.
set -euo pipefail
dir=${1:-build/release}
found=0
for exe in "$dir"/bench/*/bench_*; do
  [ -x "$exe" ] || continue
  found=1
  echo "== $(basename "$exe")"
  "$exe" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
[ "$found" = 1 ] || { echo "no benchmarks built in $dir" >&2; exit 1; }
