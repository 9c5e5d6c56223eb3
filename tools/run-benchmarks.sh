#!/usr/bin/env bash
# Runs every benchmark executable of a release build and prints its medians; with a second build
# folder, plays the whole game again against that build's game (the sanitizer build).
set -euo pipefail
dir=${1:-build/release}
sanitized=${2:-}
found=0
for exe in "$dir"/bench/*/bench_*; do
  [ -x "$exe" ] || continue
  found=1
  echo "== $(basename "$exe")"
  "$exe" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
[ "$found" = 1 ] || { echo "no benchmarks built in $dir" >&2; exit 1; }
# Per scene: game-logic time per frame, builds, saves, draw calls, texture switches and bytes on
# both texture paths, and the peak RSS, over whole plays by the bot.
echo "== frame_costs"
"$dir/bench/game/frame_costs" --runs "${FRAME_COST_RUNS:-3}"
if [ -n "$sanitized" ]; then
  echo "== bench_game against $sanitized"
  "$dir/bench/game/bench_game" --game "$sanitized" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true
fi
