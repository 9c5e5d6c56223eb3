#!/usr/bin/env bash
# `make run`: the game in a window where there is a display; otherwise a short headless demo that
# writes screenshots and says where they are. Extra arguments go to the game.
set -euo pipefail
build=$(cd "${1:-build/release}" && pwd)
shift || true
game="$build/host/app/meadow-clinic"
script="$(cd "$(dirname "$0")" && pwd)/demo.script"
if [ ! -x "$game" ]; then
  echo "run-game: $game is not built (make release)" >&2
  exit 1
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi

out="$build/demo"
rm -rf "$out"
mkdir -p "$out"
echo "run-game: no display, so a headless demo instead of the window"
# The script names its screenshots relative to the output folder.
if ! (cd "$out" && "$game" --headless --script "$script" "$@" >replies.jsonl 2>log.txt); then
  echo "run-game: the demo failed; see $out/log.txt" >&2
  exit 1
fi
echo "run-game: screenshots in $out:"
(cd "$out" && ls -1 ./*.png 2>/dev/null | sed 's|^\./|  |') || echo "  (none)"
skipped=$(grep -c '"ok":false' "$out/replies.jsonl" || true)
if [ "$skipped" != 0 ]; then
  echo "run-game: $skipped demo steps were skipped (that part of the game is not built yet);" \
    "replies in $out/replies.jsonl"
fi
