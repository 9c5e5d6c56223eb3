#!/usr/bin/env bash
# Screenshots of every scene from the headless host, with every stage open:
#   tools/screenshots.sh [BUILD] [OUT] [WxH...]   (defaults: build/release, docs/screenshots, 768x1024)
# At the default size it writes the README's pictures (title.png, map.png, one per stage). With
# sizes it writes OUT/<W>x<H>/*.png for each and a contact sheet OUT/phones-<W>x<H>.png of that
# size's pictures, for looking over what a phone shows. A stage the build has no scene for yet is
# named and skipped. Run it again whenever the art changes.
set -euo pipefail
build=$(cd "${1:-build/release}" && pwd)
out=$(mkdir -p "${2:-docs/screenshots}" && cd "${2:-docs/screenshots}" && pwd)
shift $(($# < 2 ? $# : 2))
sizes=("$@")
game="$build/host/app/meadow-clinic"
sheet="$build/tools/assetbuild/mc_contact_sheet"
[ -x "$game" ] || { echo "screenshots: $game is not built (make release)" >&2; exit 1; }

# Earlier play as the map reads it: every stage open.
open=(--set Stage1State=1 --set Stage2State=3 --set Stage3State=1 --set Stage4State=3)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the script on standard input from the title at size $1; fails unless every command did.
play() {
  (cd "$work" && "$game" --headless --size "$1" "${open[@]}" --script - >replies.jsonl 2>log.txt)
  ! grep -q '"ok":false' "$work/replies.jsonl"
}

# Every scene at one size into folder $2: title, map, and each stage after its welcome card (a
# treatment stage, also with the card up and with a tool held up to show its hint arrow) or once a
# mini-game's first things are in sight.
shoot() {
  local size=$1 dest=$2
  mkdir -p "$dest"
  play "$size" <<'SCRIPT'
wait 3.5
shot title.png
tapnode m_pStartItem
wait 1.5
shot map.png
SCRIPT
  mv "$work/title.png" "$work/map.png" "$dest/"
  # A treatment stage's row names the tool held up for its hint arrow's picture.
  local stages=("1 rabbit treatment m_pGlasses" "2 fruit 4.6" "3 girl treatment m_pScissors"
    "4 monkey 3" "5 bear treatment m_pIce")
  for row in "${stages[@]}"; do
    read -r n name when tool <<<"$row"
    if [ "$when" = treatment ]; then
      steps=$'wait 0.5\nshot '"$name"$'-welcome.png\ntapnode m_pWelcomeClose\nwait 1.5\nfind '"$tool"
    else
      steps="wait $when"
    fi
    if ! play "$size" <<SCRIPT; then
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
    if [ "$when" = treatment ]; then
      # The same play again, this time holding the tool where the first found it.
      local at
      at=$(python3 -c 'import json,sys
found = [json.loads(l)["node"] for l in open(sys.argv[1]) if "node" in json.loads(l)]
x, y, w, h = found[-1]["box"]; print(x + w / 2, y + h / 2)' "$work/replies.jsonl")
      play "$size" <<SCRIPT
wait 3.5
tapnode m_pStartItem
wait 1.5
tapnode m_pStageItem$n
wait 0.5
$steps
down $at
wait 0.4
shot $name-arrow.png
up $at
SCRIPT
    fi
    mv "$work/$name"*.png "$dest/"
  done
  echo "screenshots: $dest at $size"
}

if [ ${#sizes[@]} -eq 0 ]; then
  shoot 768x1024 "$out"
  exit 0
fi
[ -x "$sheet" ] || { echo "screenshots: $sheet is not built" >&2; exit 1; }
for size in "${sizes[@]}"; do
  shoot "$size" "$work/$size"
  shots=()
  for name in title map rabbit-welcome rabbit rabbit-arrow fruit girl-welcome girl girl-arrow \
    monkey bear-welcome bear bear-arrow; do
    [ -f "$work/$size/$name.png" ] && shots+=("$work/$size/$name.png")
  done
  "$sheet" --tiles "every scene at $size" "$out/phones-$size.png" "${shots[@]}"
  echo "screenshots: $out/phones-$size.png"
done
