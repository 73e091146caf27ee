#!/usr/bin/env bash
# Installs the Debian packages Fusebolt builds, tests and plays with; does nothing when all are present.
# Usage: tools/install-deps.sh [GROUP...]  (no group: the base set for building and playing)
#   base   compilers, libraries, the window and the unit tests
#   clang  clang 14 with its sanitizer and fuzzer runtimes (the clang preset, the fuzzers; dpkg-dev for the
#          libogg and libvorbis sources the sound fuzzer builds under its sanitizers)
#   web    Debian's emscripten, node, Chromium and the fonts for the browser build and its tests (and
#          dpkg-dev, for the Bullet, libogg and libvorbis source packages tools/build-bullet-web.sh and
#          tools/build-vorbis-web.sh compile)
#   browsers  the other engines the page is tested in: Firefox ESR (driven over WebDriver BiDi) and
#          WebKitGTK's WebKitWebDriver with its MiniBrowser, each under Xvfb with a silent PulseAudio sink
#   tools  the asset and report scripts (sounds, sprites, font subsetting, plots), the cluster sweep (Dask)
#          and the level tuner (SciPy)
#   art    Blender, for remaking the models
#   all    every group above
# It prints one line per group it installs, and apt's own errors when an install fails.
set -euo pipefail

base=(
  cmake g++ ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libfmt-dev libbullet-dev libcli11-dev
  libsdl2-dev libgles-dev libegl-dev libstb-dev fonts-dejavu-core
  libopenal-dev libvorbis-dev libogg-dev musl-dev libtinygltf-dev libmeshoptimizer-dev
  libegl-mesa0 libgl1-mesa-dri xvfb xdotool
)
clang=(clang-14 lld-14 libclang-rt-14-dev libfuzzer-14-dev dpkg-dev)
web=(emscripten nodejs node-acorn chromium fonts-dejavu-core dpkg-dev python3-fonttools python3-pil)
web+=(binaryen python3-brotli) # wasm-opt for the page's size; Brotli for the copies tools/serve-web.sh sends
browsers=(firefox-esr webkit2gtk-driver xvfb pulseaudio fonts-dejavu-core)
npm=(npm) # only where node came without it (tools/install-web-drivers.sh asks)
tools=(python3 sox bc python3-pil python3-matplotlib fonttools python3-fonttools)
tools+=(python3-distributed python3-dask python3-scipy) # the sweep on a cluster, the level tuner
art=(blender) # the models' scripts (tools/art/make_models.sh)

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(base)

# Each group's packages that are not installed yet, in the order the groups were asked for.
declare -A seen=()
missing=()
lines=()
for g in "${groups[@]}"; do
  case "$g" in
    base) wanted=("${base[@]}") ;;
    clang) wanted=("${clang[@]}") ;;
    web) wanted=("${web[@]}") ;;
    browsers) wanted=("${browsers[@]}") ;;
    npm) wanted=("${npm[@]}") ;;
    tools) wanted=("${tools[@]}") ;;
    art) wanted=("${art[@]}") ;;
    all) wanted=("${base[@]}" "${clang[@]}" "${web[@]}" "${browsers[@]}" "${tools[@]}" "${art[@]}") ;;
    *) echo "install-deps: unknown group '$g' (base, clang, web, browsers, npm, tools, art, all)" >&2; exit 2 ;;
  esac
  group_missing=()
  for p in "${wanted[@]}"; do
    [ -n "${seen[$p]:-}" ] && continue
    seen[$p]=1
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      group_missing+=("$p")
    fi
  done
  if [ ${#group_missing[@]} -gt 0 ]; then
    missing+=("${group_missing[@]}")
    lines+=("install-deps: $g: installing ${group_missing[*]}")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

printf '%s\n' "${lines[@]}"
# apt's and dpkg's progress ("Reading database", "Unpacking", "Setting up") goes to a log that is shown
# only as far as it tells what went wrong.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
export DEBIAN_FRONTEND=noninteractive
run() {
  if ! "$@" >"$log" 2>&1; then
    echo "install-deps: '$*' failed:" >&2
    if grep -E '^(E|W): |^dpkg: |error' "$log" >&2; then :; else tail -n 20 "$log" >&2; fi
    exit 1
  fi
}
run $sudo apt-get update -qq
run $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
