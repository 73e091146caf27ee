#!/usr/bin/env bash
# Builds libogg and libvorbis from Debian's source packages, once per pair of package versions: for the
# browser with emcmake, so the page decodes its sounds with the same reference decoder as the desktop game;
# or (--fuzz) with clang 14 under ASan, UBSan and libFuzzer's coverage, so tools/fuzz.sh finds what a damaged
# clip does inside the decoder as well as in our code.
# Usage: tools/build-vorbis-web.sh [--fuzz] [PREFIX_ROOT]   (default: build/web-deps, or build/fuzz-deps)
# Installs both into PREFIX_ROOT/vorbis-OGGVERSION-VORBISVERSION, links PREFIX_ROOT/vorbis to it (where the
# web preset looks) and prints that prefix.
# The machine's apt sources are left alone: the deb-src line lives in a private sources list.
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=web
if [ "${1:-}" = --fuzz ]; then
  flavour=fuzz
  shift
fi
root="${1:-build/$flavour-deps}"
mkdir -p "$root"
root="$(cd "$root" && pwd)"

. tools/debian-source.sh
ogg_version="$(debian_package_version build-vorbis-web libogg-dev)"
vorbis_version="$(debian_package_version build-vorbis-web libvorbis-dev)"
prefix="$root/vorbis-${ogg_version//[:+~]/_}-${vorbis_version//[:+~]/_}"
if [ -f "$prefix/.built" ]; then
  ln -sfn "$(basename "$prefix")" "$root/vorbis"
  echo "$prefix"
  exit 0
fi

src_dir="$root/vorbis-src"
debian_source_setup "$root/apt"
# The source trees are kept per version: a newer package fetches its own next to the old one.
fetch() { debian_source_fetch build-vorbis-web "$1" "$2" "$src_dir/$1-${2//[:+~]/_}"; }
ogg_tree="$(fetch libogg "$ogg_version")"
vorbis_tree="$(fetch libvorbis "$vorbis_version")"

# Both as static libraries without their tools and documents; no fused multiply-adds, as in our own code.
common=(-G Ninja -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF
  -DBUILD_TESTING=OFF -DINSTALL_DOCS=OFF)
if [ "$flavour" = web ]; then
  # Their type-size checks run small programs under node: without the flags emcmake gives it (which node 20
  # refuses), and without node's own fetch, which emscripten's loader mistakes for a browser's.
  configure=(emcmake cmake "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch"
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="-ffp-contract=off")
else
  # The fuzz preset's sanitizers and coverage (CMakePresets.json), for C, but for the shift check: libogg's
  # bit reader shifts bytes into the sign bit of an int on every stream, good or bad.
  sanitizers="-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize=shift"
  sanitizers+=" -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow"
  configure=(cmake -DCMAKE_C_COMPILER=clang-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DCMAKE_C_FLAGS="-ffp-contract=off $sanitizers")
fi
build() {
  local name=$1 tree=$2
  shift 2
  echo "build-vorbis-web: building $tree for $flavour" >&2
  "${configure[@]}" -S "$tree" -B "$root/$name-build" "${common[@]}" "$@" >&2
  cmake --build "$root/$name-build" -j "${FUSEBOLT_JOBS:-4}" >&2
  cmake --install "$root/$name-build" >&2
}
build ogg "$ogg_tree"
build vorbis "$vorbis_tree" -DOGG_INCLUDE_DIR="$prefix/include" -DOGG_LIBRARY="$prefix/lib/libogg.a"
for lib in ogg vorbis vorbisenc; do
  [ -f "$prefix/lib/lib$lib.a" ] || { echo "build-vorbis-web: no lib$lib.a was installed" >&2; exit 1; }
done
touch "$prefix/.built"
ln -sfn "$(basename "$prefix")" "$root/vorbis"
echo "$prefix"
