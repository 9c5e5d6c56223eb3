#!/usr/bin/env bash
# Fetches Debian's libspng source package (the release the build links) into a cache outside the
# repository and prints the folder of the unpacked source. Its tests/images hold the standard PNG
# test images (PngSuite, kept in tests/fixtures/pngsuite); tools/run-fuzz.sh builds its decoder with
# coverage so that the picture fuzz target sees inside it. The sources come through a deb-src list
# of our own, so the machine's apt configuration is neither needed nor changed.
#
#   tools/fetch-libspng-source.sh [CACHE_DIR]     default: ${XDG_CACHE_HOME:-~/.cache}/meadow-clinic/libspng
set -euo pipefail

cache="${1:-${XDG_CACHE_HOME:-$HOME/.cache}/meadow-clinic/libspng}"
tree="$cache/source"
if [ -f "$tree/spng/spng.c" ] && [ -f "$tree/tests/images/basn0g01.png" ]; then
  echo "$tree"
  exit 0
fi

for tool in apt-get dpkg-source; do
  if ! command -v "$tool" >/dev/null; then
    echo "fetch-libspng-source: $tool is missing (tools/setup.sh installs dpkg-dev)" >&2
    exit 1
  fi
done

work="$cache/apt"
mkdir -p "$work/lists/partial" "$work/archives/partial" "$work/sources.list.d" "$work/src"
# The same release as the machine's libspng-dev; the archive's own keyring checks the lists.
cat >"$work/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
LIST
apt_opts=(
  -o "Dir::Etc::sourcelist=$work/sources.list"
  -o "Dir::Etc::sourceparts=$work/sources.list.d"
  -o "Dir::State::Lists=$work/lists"
  -o "Dir::Cache::archives=$work/archives"
  -o "Dir::Cache=$work"
  -o "Debug::NoLocking=1"
)
apt-get "${apt_opts[@]}" -q update >&2
(cd "$work/src" && apt-get "${apt_opts[@]}" -q source --download-only libspng >&2)
dsc=$(ls "$work"/src/libspng_*.dsc | head -n 1)
rm -rf "$tree"
dpkg-source --no-check -x "$dsc" "$tree" >&2
echo "$tree"
