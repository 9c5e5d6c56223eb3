#!/usr/bin/env bash
# Runs one asset step through the asset cache: when the tools, the command line and every input
# are as in an earlier build (of any tree, any clone), the outputs are copied from the cache
# instead of computed again; otherwise the command runs and its outputs are stored. Paths under
# the source and build roots count relative to them, so two clones share their entries.
#
#   cached-step.sh CACHE_DIR TOOLS_KEY SOURCE_ROOT BUILD_ROOT [--in FILE]... [--out FILE]... -- COMMAND...
#
# TOOLS_KEY is a file naming the asset tools' sources and libraries (tools/assetbuild/ToolsKey.cmake).
set -euo pipefail
cache=$1 tools_key=$2 src=$3 bin=$4
shift 4
ins=() outs=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  case "$1" in
    --in) ins+=("$2") ;;
    --out) outs+=("$2") ;;
    *) echo "cached-step: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
[ "${1:-}" = -- ] || { echo "cached-step: no command after --" >&2; exit 2; }
shift

relative() {
  local p=${1//"$bin"/@build}
  printf '%s\n' "${p//"$src"/@source}"
}

key=$({
  cat "$tools_key"
  for arg in "$@"; do relative "$arg"; done
  for f in "${ins[@]}"; do relative "$f"; sha256sum < "$f"; done
  for f in "${outs[@]}"; do relative "$f"; done
} | sha256sum | cut -c1-40)
entry=$cache/${key:0:2}/$key

restore() {
  local i=0 f
  for f in "${outs[@]}"; do cp "$entry/$i" "$f" || return 1; i=$((i + 1)); done
  touch "$entry/done" 2>/dev/null || true
}

# Stored whole or not at all: an entry appears by one rename, and a build beside this one that
# stored it first wins. Entries no build has used for two months go.
store() {
  local staging i=0 f
  mkdir -p "$cache/${key:0:2}" || return 1
  staging=$cache/${key:0:2}/.staging.$$
  # One left by a run of the same number that was killed is no one else's.
  rm -rf "$staging"
  mkdir "$staging" || return 1
  for f in "${outs[@]}"; do cp "$f" "$staging/$i" || { rm -rf "$staging"; return 1; }; i=$((i + 1)); done
  touch "$staging/done"
  mv -T "$staging" "$entry" 2>/dev/null || rm -rf "$staging"
  find "$cache" -mindepth 3 -maxdepth 3 -name done -mtime +60 -printf '%h\0' | xargs -0r rm -rf
}

for f in "${outs[@]}"; do mkdir -p "$(dirname "$f")"; done
if [ -f "$entry/done" ] && restore; then
  exit 0
fi
"$@"
# A cache that cannot be written costs the next build its time, never this one its outputs.
store || echo "cached-step: could not store the outputs in $cache" >&2
