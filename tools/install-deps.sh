#!/usr/bin/env bash
# Installs the Debian packages Fusebolt builds, tests and plays with; does nothing when all are present.
# Usage: tools/install-deps.sh [GROUP...]  (no group: the base set for building and playing)
#   base   compilers, libraries, the window and the unit tests
#   clang  clang 14 with its sanitizer and fuzzer runtimes (the clang preset, the fuzzers; dpkg-dev for the
#          libogg and libvorbis sources the sound fuzzer builds under its sanitizers)
#   web    Debian's emscripten, node, Chromium and the fonts for the browser build and its tests (and
#          dpkg-dev, for the Bullet, libogg and libvorbis source packages tools/build-bullet-web.sh and
#          tools/build-vorbis-web.sh compile)
#   tools  the asset and report scripts (sounds, art, font subsetting, plots)
#   all    every group above
set -euo pipefail

base=(
  cmake g++ ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libfmt-dev libbullet-dev
  libsdl2-dev libgles-dev libegl-dev libstb-dev fonts-dejavu-core
  libopenal-dev libvorbis-dev libogg-dev musl-dev
  libegl-mesa0 libgl1-mesa-dri xvfb xdotool
)
clang=(clang-14 lld-14 libclang-rt-14-dev libfuzzer-14-dev dpkg-dev)
web=(emscripten nodejs node-acorn chromium fonts-dejavu-core dpkg-dev python3-fonttools python3-pil)
web+=(binaryen python3-brotli) # wasm-opt for the page's size; Brotli for the copies tools/serve-web.sh sends
npm=(npm) # only where node came without it (tools/install-web-drivers.sh asks)
tools=(python3 sox bc python3-pil python3-matplotlib fonttools python3-fonttools)

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(base)

wanted=()
for g in "${groups[@]}"; do
  case "$g" in
    base) wanted+=("${base[@]}") ;;
    clang) wanted+=("${clang[@]}") ;;
    web) wanted+=("${web[@]}") ;;
    npm) wanted+=("${npm[@]}") ;;
    tools) wanted+=("${tools[@]}") ;;
    all) wanted+=("${base[@]}" "${clang[@]}" "${web[@]}" "${tools[@]}") ;;
    *) echo "install-deps: unknown group '$g' (base, clang, web, npm, tools, all)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
