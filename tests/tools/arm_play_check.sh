#!/usr/bin/env bash
# The game built for arm64 plays under qemu (its tree's host/app/meadow-clinic runs it there) from the title into the first treatment stage, and its
# screenshot there equals this machine's, pixel for pixel. Both draw with Mesa's softpipe: llvmpipe
# compiles its own code for each processor and differs by a shade.
#
#   tests/tools/arm_play_check.sh NATIVE_GAME ARM_GAME
set -euo pipefail
native=$1
arm=$2
for f in "$native" "$arm"; do
  [ -x "$f" ] || { echo "FAILED: no $f (make test builds it)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/play.script" <<'SCRIPT'
wait 3.5
tapnode m_pStartItem
wait 1.5
tapnode m_pStageItem1
wait 2
tapnode m_pWelcomeClose
wait 1.5
shot stage1.png
SCRIPT

# play NAME COMMAND...: the script's replies must all be ok, the shot lands as NAME.png.
play() {
  local name=$1
  shift
  (cd "$work" && GALLIUM_DRIVER=softpipe ASAN_OPTIONS=detect_leaks=0 "$@" --headless \
    --script play.script >"$name.jsonl" 2>"$name.err") || { echo "FAILED: $name run"; cat "$work/$name.err"; exit 1; }
  if grep -q '"ok":false' "$work/$name.jsonl" || [ ! -f "$work/stage1.png" ]; then
    echo "FAILED: $name play"
    cat "$work/$name.jsonl"
    exit 1
  fi
  mv "$work/stage1.png" "$work/$name.png"
}
play native "$native"
start=$SECONDS
play arm "$arm"
echo "arm64 play under qemu: $((SECONDS - start)) s"
cmp "$work/native.png" "$work/arm.png" || { echo "FAILED: the arm64 screenshot differs"; exit 1; }
