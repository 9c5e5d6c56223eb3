#!/usr/bin/env bash
# One screenshot per stage for the README, taken from the headless host with every stage open:
#   tools/screenshots.sh [BUILD] [OUT]     (defaults: build/release, docs/screenshots)
# Writes title.png, map.png and one picture per stage the build has; a stage without a scene yet
# is named and skipped. Run it again whenever the art changes.
set -euo pipefail
build=$(cd "${1:-build/release}" && pwd)
out=$(mkdir -p "${2:-docs/screenshots}" && cd "${2:-docs/screenshots}" && pwd)
game="$build/host/app/meadow-clinic"
[ -x "$game" ] || { echo "screenshots: $game is not built (make release)" >&2; exit 1; }

# Earlier play as the map reads it: every stage open.
open=(--set Stage1State=1 --set Stage2State=3 --set Stage3State=1 --set Stage4State=3)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the script on standard input from the title; fails unless every command succeeded.
play() {
  (cd "$work" && "$game" --headless "${open[@]}" --script - >replies.jsonl 2>log.txt)
  ! grep -q '"ok":false' "$work/replies.jsonl"
}

play <<'SCRIPT'
wait 3.5
shot title.png
tapnode m_pStartItem
wait 1.5
shot map.png
SCRIPT
mv "$work/title.png" "$work/map.png" "$out/"

# Stage, picture name, and how long into the stage the picture is taken: a treatment stage after
# its welcome card is put away, a mini-game once the first things have come into sight.
stages=("1 rabbit treatment" "2 fruit 4.6" "3 girl treatment" "4 monkey 3" "5 bear treatment")
for row in "${stages[@]}"; do
  read -r n name when <<<"$row"
  if [ "$when" = treatment ]; then
    steps=$'wait 0.5\ntapnode m_pWelcomeClose\nwait 1.5'
  else
    steps="wait $when"
  fi
  if ! play <<SCRIPT; then
wait 3.5
tapnode m_pStartItem
wait 1.5
tapnode m_pStageItem$n
wait 0.5
# Fails while still on the map: the build has no scene for this stage yet.
find m_pSpreadItem
$steps
shot $name.png
SCRIPT
    echo "screenshots: stage $n ($name) skipped: no scene for it in this build" >&2
    continue
  fi
  mv "$work/$name.png" "$out/"
  echo "screenshots: $out/$name.png"
done
