#!/usr/bin/env bash
# Unpacks Debian's packages for another architecture (arm64, armhf) into a sysroot folder of the
# cache, with everything they depend on: what the ARM build links against (EGL and GLES), and what
# its tests run on under qemu (Mesa, the test libraries, with "jvm" the JVM). Nothing is installed
# on the machine: apt reads lists of our own for that architecture, with no packages installed,
# downloads, and dpkg-deb unpacks. Once per machine and package set; prints the sysroot.
#
#   tools/arm-sysroot.sh ARCH [jvm] [CACHE_DIR]   default: ${XDG_CACHE_HOME:-~/.cache}/meadow-clinic/sysroot
set -euo pipefail

arch=${1:?usage: tools/arm-sysroot.sh arm64|armhf [jvm] [CACHE_DIR]}
shift
with_jvm=
if [ "${1:-}" = jvm ]; then
  with_jvm=1
  shift
fi
cache="${1:-${XDG_CACHE_HOME:-$HOME/.cache}/meadow-clinic/sysroot}"
say() { echo "arm-sysroot: $*" >&2; }

packages=(libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0 libgbm1 libgtest-dev libgmock-dev
  libstdc++6 libatomic1)
[ -z "$with_jvm" ] || packages+=(openjdk-17-jre-headless)
# Raise the revision when the list or the unpacking changes.
key="$arch-r1${with_jvm:+-jvm}"
root="$cache/$key"
if [ -f "$root/.built" ]; then
  echo "$root"
  exit 0
fi

apt_dir="$cache/apt-$arch"
apt_opts=(
  -o "APT::Architecture=$arch"
  -o "APT::Architectures::=$arch"
  -o "Dir::Etc::sourcelist=/dev/null"
  -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
  -o "Dir::State=$apt_dir/state"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::State::status=$apt_dir/status"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=root"
)

mkdir -p "$cache"
exec 9>"$cache/$key.lock"
flock 9
[ -f "$root/.built" ] && { echo "$root"; exit 0; }

mkdir -p "$apt_dir/sources.list.d" "$apt_dir/state" "$apt_dir/lists/partial" \
  "$apt_dir/cache/archives/partial"
: >"$apt_dir/status"
# The machine's own Debian archives, for the other architecture.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && grep -q 'debian-archive-keyring' "$f" && cp "$f" "$apt_dir/sources.list.d/"
done
[ -f /etc/apt/sources.list ] && grep -E '^deb [^#]*debian' /etc/apt/sources.list \
  >"$apt_dir/sources.list.d/debian.list" || true
say "reading the $arch package lists"
apt-get "${apt_opts[@]}" -q update >&2
say "downloading ${packages[*]} and what they need"
apt-get "${apt_opts[@]}" -q -y --no-install-recommends install --download-only "${packages[@]}" >&2

work=$(mktemp -d "$cache/$key.XXXXXX")
trap 'rm -rf "$work"' EXIT
for deb in "$apt_dir"/cache/archives/*.deb; do
  dpkg-deb -x "$deb" "$work"
done
# Absolute symbolic links inside point at the machine's own files: make them relative.
find "$work" -type l -lname '/*' | while read -r link; do
  target=$(readlink "$link")
  ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$work$target")" "$link"
done
rm -rf "$root"
mv "$work" "$root"
touch "$root/.built"
say "unpacked $(ls "$apt_dir"/cache/archives/*.deb | wc -l) packages into $root"
echo "$root"
