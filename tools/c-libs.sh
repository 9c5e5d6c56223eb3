#!/usr/bin/env bash
# Builds the C libraries the game links (zlib, libspng, lz4, libplist, FreeType; for the web also
# SDL2, SDL2_mixer and libwebp's decoder) from Debian's source packages for one toolchain, static and (outside the
# web) position-independent, so that libmeadowclinic.so carries them inside. Each lands in a
# folder of the cache named for the toolchain, the compiler's version, its source version and the
# recipe's revision, so a second run, or CI on the same machine, finds it there and builds nothing.
#
# Two runs at once on one machine take turns: a lock for each toolchain's folder and one for the
# source downloads, and each run builds in a work folder of its own.
#
# The sources come through a deb-src list of our own in the cache, made from the mirrors the
# machine already uses, so the machine's apt configuration is neither needed as deb-src nor
# changed. Prints the pkg-config search path that finds all of them.
#
#   tools/c-libs.sh TOOLCHAIN [CACHE_DIR]   default: ${XDG_CACHE_HOME:-~/.cache}/meadow-clinic/libs
#
# TOOLCHAIN: web (emscripten), this machine's own (x86_64-linux-gnu), aarch64-linux-gnu or arm-linux-gnueabihf (Debian's cross
# compilers), android-arm64-v8a or android-armeabi-v7a (the NDK in ANDROID_NDK_HOME, at
# ANDROID_API, default 24). MC_LIBS_FAKE_BUILD=SECONDS stands in a sleep for each build (the lock's
# test).
set -euo pipefail

toolchain=${1:?usage: tools/c-libs.sh TOOLCHAIN [CACHE_DIR]}
cache="${2:-${XDG_CACHE_HOME:-$HOME/.cache}/meadow-clinic/libs}"
here=$(cd "$(dirname "$0")" && pwd)
export NODE_PATH=/usr/share/nodejs
jobs=${MC_LIBS_JOBS:-4}

say() { echo "c-libs: $*" >&2; }
require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { say "$tool is missing (tools/setup.sh installs it)"; exit 1; }
  done
}

# The toolchain: compiler, archiver, flags, how CMake and a configure script are run, the
# compiler's version for the cache key, and the libraries it needs.
cmake_cmd=(cmake)
configure_cmd=()
libs=(zlib libspng lz4 libplist freetype)
case "$toolchain" in
  web)
    require emcc emcmake
    cc=emcc ar=emar cflags="-O2"
    cmake_cmd=(emcmake cmake)
    configure_cmd=(emconfigure)
    # Read whole: emcc fails on a pipe closed early.
    version=$(emcc --version)
    cc_version=em$(sed -n -E '1s/.* ([0-9]+\.[0-9]+\.[0-9]+).*/\1/p' <<<"$version")
    libs+=(libsdl2 libsdl2-mixer libwebp)
    ;;
  "$(gcc -dumpmachine 2>/dev/null)")
    # This machine's own compiler, for a library that carries its C libraries inside.
    require gcc ar
    cc=gcc ar=ar cflags="-O2 -fPIC -ffp-contract=off"
    cc_version=gcc$(gcc -dumpfullversion)
    ;;
  aarch64-linux-gnu | arm-linux-gnueabihf)
    require "$toolchain-gcc"
    cc=$toolchain-gcc ar=$toolchain-ar cflags="-O2 -fPIC -ffp-contract=off"
    cmake_cmd=(cmake -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/toolchains/$toolchain.cmake")
    cc_version=gcc$("$cc" -dumpfullversion)
    ;;
  android-arm64-v8a | android-armeabi-v7a)
    ndk=${ANDROID_NDK_HOME:?android builds need ANDROID_NDK_HOME, the NDK folder}
    api=${ANDROID_API:-24}
    abi=${toolchain#android-}
    bin="$ndk/toolchains/llvm/prebuilt/linux-x86_64/bin"
    target=$([ "$abi" = arm64-v8a ] && echo aarch64-linux-android || echo armv7a-linux-androideabi)
    cc="$bin/$target$api-clang" ar="$bin/llvm-ar" cflags="-O2 -fPIC -ffp-contract=off"
    cmake_cmd=(cmake -DCMAKE_TOOLCHAIN_FILE="$ndk/build/cmake/android.toolchain.cmake"
      -DANDROID_ABI="$abi" -DANDROID_PLATFORM="android-$api")
    cc_version=ndk$(sed -n -E 's/^Pkg.Revision *= *//p' "$ndk/source.properties")-api$api
    ;;
  *)
    say "unknown toolchain $toolchain (web, aarch64-linux-gnu, arm-linux-gnueabihf, android-arm64-v8a, android-armeabi-v7a)"
    exit 1
    ;;
esac
require apt-get dpkg-source cmake flock
cmake_cmd+=(-DCMAKE_BUILD_TYPE=Release)
# Position-independent code means nothing to WebAssembly's static link.
[ "$toolchain" = web ] || cmake_cmd+=(-DCMAKE_POSITION_INDEPENDENT_CODE=ON -DCMAKE_C_FLAGS=-ffp-contract=off)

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

# The newest version of source package $1, reading the lists first where they have none.
known_version() {
  local v
  v=$(source_version "$1")
  if [ -z "$v" ]; then
    update_lists
    v=$(source_version "$1")
  fi
  [ -n "$v" ] || { say "no source package $1"; exit 1; }
  echo "$v"
}

# Downloads source package $1 at version $2 into folder $3; false when the archive has no such
# version (the lists are older than the archive).
download_source() {
  rm -rf "$3"
  mkdir -p "$3"
  (cd "$3" && apt-get "${apt_opts[@]}" -q source --download-only "$1=$2" >&2) || return 1
  compgen -G "$3/*.dsc" >/dev/null
}

# Unpacks source package $1 at version $2 into folder $3 (the run's own).
fetch_source() {
  local dl="$3.download"
  if ! download_source "$1" "$2" "$dl"; then
    update_lists
    download_source "$1" "$2" "$dl" || { say "cannot download the source of $1 $2"; exit 1; }
  fi
  dpkg-source --no-check -x "$dl"/*.dsc "$3" >&2
  rm -rf "$dl"
}

# Runs "$@" holding the lock file $1 (the apt lists are shared by every toolchain).
locked() {
  local file=$1
  shift
  mkdir -p "$(dirname "$file")"
  (
    flock 8
    "$@"
  ) 8>"$file"
}

# Each recipe builds the unpacked source in the current folder into the prefix $1.
build_zlib() {
  # Its CMake files break on the Debian tarball; the configure script does not.
  CC=$cc AR=$ar CFLAGS="$cflags" "${configure_cmd[@]}" ./configure --static --prefix="$1" >&2
  "${configure_cmd[@]/emconfigure/emmake}" make -j"$jobs" install >&2
}

build_libspng() {
  mkdir -p "$1/lib" "$1/include"
  $cc $cflags -DSPNG_DISABLE_OPT -c spng/spng.c -o spng.o $(pc_cflags zlib) >&2
  $ar rcs "$1/lib/libspng.a" spng.o
  cp spng/spng.h "$1/include/"
  write_pc "$1" spng "$2" "-lspng" "zlib"
}

build_lz4() {
  mkdir -p "$1/lib" "$1/include"
  $cc $cflags -c lib/lz4.c -o lz4.o >&2
  $cc $cflags -c lib/lz4hc.c -o lz4hc.o >&2
  $ar rcs "$1/lib/liblz4.a" lz4.o lz4hc.o
  cp lib/lz4.h lib/lz4hc.h "$1/include/"
  write_pc "$1" liblz4 "$2" "-llz4" ""
}

build_libplist() {
  mkdir -p "$1/lib" "$1/include/plist" obj
  # What its configure script finds in glibc, bionic and emscripten's libc alike.
  local have
  for have in ASPRINTF STRCASECMP STRDUP STRERROR STRNDUP STPCPY VASPRINTF GMTIME_R LOCALTIME_R \
    TIMEGM STRPTIME MEMMEM TM_TM_GMTOFF TM_TM_ZONE; do
    echo "#define HAVE_$have 1"
  done >obj/config.h
  local c
  for c in src/*.c libcnary/*.c; do
    $cc $cflags -c "$c" -o "obj/$(basename "$c" .c).o" -DHAVE_CONFIG_H -Iobj -Iinclude -Isrc \
      -Ilibcnary/include >&2
  done
  $ar rcs "$1/lib/libplist-2.0.a" obj/*.o
  cp include/plist/*.h "$1/include/plist/"
  write_pc "$1" libplist-2.0 "$2" "-lplist-2.0" ""
}

build_freetype() {
  # With its own zlib FreeType would clash with ours at link time.
  "${cmake_cmd[@]}" -S . -B build -DCMAKE_INSTALL_PREFIX="$1" \
    -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON \
    -DZLIB_INCLUDE_DIR="$(dep_prefix zlib)/include" -DZLIB_LIBRARY="$(dep_prefix zlib)/lib/libz.a" >&2
  cmake --build build -j"$jobs" --target install >&2
}

build_libsdl2() {
  "${cmake_cmd[@]}" -S . -B build -DCMAKE_INSTALL_PREFIX="$1" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF >&2
  cmake --build build -j"$jobs" --target install >&2
}

build_libsdl2-mixer() {
  # MP3 through the decoder it carries, WAV built in; nothing else the game plays.
  "${cmake_cmd[@]}" -S . -B build -DCMAKE_INSTALL_PREFIX="$1" \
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
    $cc $cflags -c "$c" -o "obj/$(basename "$(dirname "$c")")_$(basename "$c" .c).o" -I. -Isrc >&2
  done
  $ar rcs "$1/lib/libwebp.a" obj/*.o
  cp src/webp/decode.h src/webp/types.h "$1/include/webp/"
  write_pc "$1" libwebp "$2" "-lwebp" ""
}

# write_pc PREFIX NAME VERSION LIBS REQUIRES [INCLUDE_SUBFOLDER]
write_pc() {
  mkdir -p "$1/lib/pkgconfig"
  cat >"$1/lib/pkgconfig/$2.pc" <<PC
prefix=$1
Name: $2
Description: $2 for $toolchain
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

# Builds source package $1 at version $2 into the prefix $3 in a work folder of this run's own.
work=
trap 'rm -rf "$work"' EXIT
build_one() {
  work=$(mktemp -d "$cache/work.XXXXXX")
  if [ -n "${MC_LIBS_FAKE_BUILD:-}" ]; then
    # A run that built into the same prefix meanwhile would have left its own mark.
    mkdir -p "$3"
    echo "$$" >"$3/builder"
    sleep "$MC_LIBS_FAKE_BUILD"
    [ "$(cat "$3/builder")" = "$$" ] || { say "two runs built $3 at once"; exit 1; }
    mkdir -p "$3/lib/pkgconfig" "$3/share/pkgconfig"
    rm -rf "$work"
    return
  fi
  locked "$apt_dir.lock" fetch_source "$1" "$2" "$work/src"
  rm -rf "$3"
  (cd "$work/src" && "build_$1" "$3" "$2")
  rm -rf "$work"
}

# Source package, then the recipe's revision: raise it when a recipe changes.
declare -A revision=([zlib]=1 [libspng]=1 [lz4]=1 [libplist]=1 [freetype]=1 [libsdl2]=1
  [libsdl2-mixer]=3 [libwebp]=1)
root="$cache/$toolchain-$cc_version"
mkdir -p "$root" "$apt_dir"
[ -n "${MC_LIBS_FAKE_BUILD:-}" ] || [ -n "$(ls -A "$apt_dir/lists" 2>/dev/null | grep -v partial || true)" ] ||
  locked "$apt_dir.lock" update_lists

exec 9>"$root.lock"
flock 9
pc_dirs=()
for pkg in "${libs[@]}"; do
  if [ -n "${MC_LIBS_FAKE_BUILD:-}" ]; then
    version=fake
  else
    version=$(locked "$apt_dir.lock" known_version "$pkg")
  fi
  # No colon (an epoch) in a folder that goes on a search path.
  prefix="$root/$pkg-${version//:/_}-r${revision[$pkg]}"
  prefixes[$pkg]=$prefix
  pc_dirs+=("$prefix/lib/pkgconfig" "$prefix/share/pkgconfig")
  [ -f "$prefix/.built" ] && continue

  say "building $pkg $version for $toolchain"
  start=$SECONDS
  build_one "$pkg" "$version" "$prefix"
  touch "$prefix/.built"
  say "built $pkg in $((SECONDS - start)) s"
done
pc_path
