#!/usr/bin/env bash
# Builds the C libraries of the web target (zlib, libspng, lz4, libplist, FreeType, SDL2,
# SDL2_mixer, libwebp's decoder) with emscripten from Debian's source packages, once per machine: each lands in a
# folder of the cache named for its source version, the compiler's version and the recipe's
# revision, so a second run, or CI on the same machine, finds it there and builds nothing.
# emscripten's own ports are no use here: they download at build time.
#
# The sources come through a deb-src list of our own in the cache, made from the mirrors the
# machine already uses, so the machine's apt configuration is neither needed as deb-src nor
# changed. Prints the pkg-config search path that finds all of them.
#
#   tools/web-libs.sh [CACHE_DIR]   default: ${XDG_CACHE_HOME:-~/.cache}/meadow-clinic/web-libs
set -euo pipefail

cache="${1:-${XDG_CACHE_HOME:-$HOME/.cache}/meadow-clinic/web-libs}"
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc)

say() { echo "web-libs: $*" >&2; }
for tool in emcc emcmake apt-get dpkg-source cmake; do
  command -v "$tool" >/dev/null || { say "$tool is missing (tools/setup.sh installs it)"; exit 1; }
done

apt_dir="$cache/apt"
apt_opts=(
  -o "Dir::Etc::sourcelist=/dev/null"
  -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=root"
)

# deb-src entries for every Debian archive the machine takes its binary packages from.
write_source_list() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local out="$apt_dir/sources.list.d/debian-src.sources"
  : >"$out"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -q 'debian-archive-keyring' "$f" || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f" >>"$out"
    echo >>"$out"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb [^#]*debian' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' \
      >"$apt_dir/sources.list.d/debian-src.list" || true
  fi
  if [ ! -s "$out" ] && [ ! -s "$apt_dir/sources.list.d/debian-src.list" ]; then
    say "the machine's apt configuration names no Debian archive to take sources from"
    exit 1
  fi
}

update_lists() {
  write_source_list
  say "reading the source package lists"
  apt-get "${apt_opts[@]}" -q update >&2
}

source_version() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}

# Downloads source package $1 at version $2 into folder $3; false when the archive has no such
# version (the lists are older than the archive).
download_source() {
  rm -rf "$3"
  mkdir -p "$3"
  (cd "$3" && apt-get "${apt_opts[@]}" -q source --download-only "$1=$2" >&2) || return 1
  compgen -G "$3/*.dsc" >/dev/null
}

# Unpacks source package $1 at version $2 into folder $3.
fetch_source() {
  local dl="$apt_dir/download/$1"
  if ! download_source "$1" "$2" "$dl"; then
    update_lists
    download_source "$1" "$2" "$dl" || { say "cannot download the source of $1 $2"; exit 1; }
  fi
  rm -rf "$3"
  mkdir -p "$(dirname "$3")"
  dpkg-source --no-check -x "$dl"/*.dsc "$3" >&2
  rm -rf "$dl"
}

# Read whole: emcc fails on a pipe closed early.
em_version=$(emcc --version)
em_version=$(sed -n -E '1s/.* ([0-9]+\.[0-9]+\.[0-9]+).*/\1/p' <<<"$em_version")
[ -n "$(ls -A "$apt_dir/lists" 2>/dev/null | grep -v partial || true)" ] || update_lists

# Each recipe builds the unpacked source in the current folder into the prefix $1.
build_zlib() {
  # Its CMake files break on the Debian tarball; the configure script does not.
  emconfigure ./configure --static --prefix="$1" >&2
  emmake make -j"$jobs" install >&2
}

build_libspng() {
  mkdir -p "$1/lib" "$1/include"
  emcc -O2 -DSPNG_DISABLE_OPT -c spng/spng.c -o spng.o $(pc_cflags zlib) >&2
  emar rcs "$1/lib/libspng.a" spng.o
  cp spng/spng.h "$1/include/"
  write_pc "$1" spng "$2" "-lspng" "zlib"
}

build_lz4() {
  mkdir -p "$1/lib" "$1/include"
  emcc -O2 -c lib/lz4.c -o lz4.o >&2
  emcc -O2 -c lib/lz4hc.c -o lz4hc.o >&2
  emar rcs "$1/lib/liblz4.a" lz4.o lz4hc.o
  cp lib/lz4.h lib/lz4hc.h "$1/include/"
  write_pc "$1" liblz4 "$2" "-llz4" ""
}

build_libplist() {
  mkdir -p "$1/lib" "$1/include/plist" obj
  # What its configure script finds in emscripten's libc.
  local have
  for have in ASPRINTF STRCASECMP STRDUP STRERROR STRNDUP STPCPY VASPRINTF GMTIME_R LOCALTIME_R \
    TIMEGM STRPTIME MEMMEM TM_TM_GMTOFF TM_TM_ZONE; do
    echo "#define HAVE_$have 1"
  done >obj/config.h
  local c
  for c in src/*.c libcnary/*.c; do
    emcc -O2 -c "$c" -o "obj/$(basename "$c" .c).o" -DHAVE_CONFIG_H -Iobj -Iinclude -Isrc \
      -Ilibcnary/include >&2
  done
  emar rcs "$1/lib/libplist-2.0.a" obj/*.o
  cp include/plist/*.h "$1/include/plist/"
  write_pc "$1" libplist-2.0 "$2" "-lplist-2.0" ""
}

build_freetype() {
  # With its own zlib FreeType would clash with ours at link time.
  emcmake cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$1" \
    -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON \
    -DZLIB_INCLUDE_DIR="$(dep_prefix zlib)/include" -DZLIB_LIBRARY="$(dep_prefix zlib)/lib/libz.a" >&2
  cmake --build build -j"$jobs" --target install >&2
}

build_libsdl2() {
  emcmake cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$1" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF >&2
  cmake --build build -j"$jobs" --target install >&2
}

build_libsdl2-mixer() {
  # MP3 through the decoder it carries, WAV built in; nothing else the game plays.
  emcmake cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$1" \
    -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
    -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF \
    -DSDL2_DIR="$(dep_prefix libsdl2)/lib/cmake/SDL2" >&2
  cmake --build build -j"$jobs" --target install >&2
  # Its CMake install writes no pkg-config file. The library goes by its path: emcc takes
  # -lSDL2_mixer for its own port, which it would download.
  write_pc "$1" SDL2_mixer "${2%%+*}" '${prefix}/lib/libSDL2_mixer.a' "sdl2" /SDL2
}

build_libwebp() {
  # The decoder alone: the page decodes the pictures' web forms, the build machine makes them.
  mkdir -p "$1/lib" "$1/include/webp" obj
  local c
  for c in src/dec/*.c src/dsp/*.c src/utils/*.c; do
    emcc -O2 -c "$c" -o "obj/$(basename "$(dirname "$c")")_$(basename "$c" .c).o" -I. -Isrc >&2
  done
  emar rcs "$1/lib/libwebp.a" obj/*.o
  cp src/webp/decode.h src/webp/types.h "$1/include/webp/"
  write_pc "$1" libwebp "$2" "-lwebp" ""
}

# write_pc PREFIX NAME VERSION LIBS REQUIRES [INCLUDE_SUBFOLDER]
write_pc() {
  mkdir -p "$1/lib/pkgconfig"
  cat >"$1/lib/pkgconfig/$2.pc" <<PC
prefix=$1
Name: $2
Description: $2 for the web target
Version: $3
Requires: $5
Libs: -L\${prefix}/lib $4
Cflags: -I\${prefix}/include${6:-}
PC
}

pc_path() { local IFS=:; echo "${pc_dirs[*]}"; }
pc_cflags() { PKG_CONFIG_LIBDIR="$(pc_path)" pkg-config --cflags "$1"; }
declare -A prefixes=()
dep_prefix() { echo "${prefixes[$1]}"; }

# Source package, then the recipe's revision: raise it when a recipe changes.
recipes=(zlib:1 libspng:1 lz4:1 libplist:1 freetype:1 libsdl2:1 libsdl2-mixer:3 libwebp:1)
pc_dirs=()
for entry in "${recipes[@]}"; do
  pkg=${entry%%:*}
  rev=${entry##*:}
  version=$(source_version "$pkg")
  if [ -z "$version" ]; then
    update_lists
    version=$(source_version "$pkg")
  fi
  [ -n "$version" ] || { say "no source package $pkg"; exit 1; }
  # No colon (an epoch) in a folder that goes on a search path.
  prefix="$cache/$pkg-${version//:/_}-em$em_version-r$rev"
  prefixes[$pkg]=$prefix
  pc_dirs+=("$prefix/lib/pkgconfig" "$prefix/share/pkgconfig")
  [ -f "$prefix/.built" ] && continue

  say "building $pkg $version"
  start=$SECONDS
  work="$cache/work/$pkg"
  fetch_source "$pkg" "$version" "$work"
  rm -rf "$prefix"
  (cd "$work" && "build_$pkg" "$prefix" "$version")
  touch "$prefix/.built"
  rm -rf "$work"
  say "built $pkg in $((SECONDS - start)) s"
done
pc_path
