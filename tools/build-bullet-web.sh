#!/usr/bin/env bash
# Builds Bullet for the browser from Debian's source package with emcmake, once per package version.
# Usage: tools/build-bullet-web.sh [PREFIX_ROOT]   (default: build/web-deps)
# Installs into PREFIX_ROOT/bullet-VERSION, links PREFIX_ROOT/bullet to it (where the web preset looks)
# and prints that prefix.
# The machine's apt sources are left alone: the deb-src line lives in a private sources list.
set -euo pipefail
cd "$(dirname "$0")/.."
root="${1:-build/web-deps}"
mkdir -p "$root"
root="$(cd "$root" && pwd)"

version="$(dpkg-query -W -f='${Version}' libbullet-dev 2>/dev/null || true)"
if [ -z "$version" ]; then
  version="$(apt-cache policy libbullet-dev | awk '/Candidate:/ {print $2}')"
fi
[ -n "$version" ] || { echo "build-bullet-web: cannot tell Debian's Bullet version" >&2; exit 1; }
prefix="$root/bullet-${version//[:+~]/_}"
if [ -f "$prefix/.built" ]; then
  ln -sfn "$(basename "$prefix")" "$root/bullet"
  echo "$prefix"
  exit 0
fi

apt_dir="$root/apt"
src_dir="$root/bullet-src"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$src_dir"
# deb-src twins of the machine's own deb sources, in a sources list only this script reads.
mkdir -p "$apt_dir/parts.d"
{
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f" && echo
  done
} > "$apt_dir/parts.d/debian-src.sources"
[ -f /etc/apt/sources.list ] && sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "$apt_dir/sources.list"
touch "$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1")

if ! ls -d "$src_dir"/bullet-*/ >/dev/null 2>&1; then
  echo "build-bullet-web: fetching Debian's bullet $version source" >&2
  apt-get "${apt_opts[@]}" update -qq >&2
  (cd "$src_dir" && apt-get "${apt_opts[@]}" source -qq "bullet=$version" >&2)
fi
source_tree="$(ls -d "$src_dir"/bullet-*/ | head -1)"

build_dir="$root/bullet-build"
echo "build-bullet-web: building $source_tree with emcmake" >&2
emcmake cmake -S "$source_tree" -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_CXX_FLAGS="-ffp-contract=off" -DCMAKE_C_FLAGS="-ffp-contract=off" \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_EXTRAS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
  -DBUILD_SHARED_LIBS=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
  -DUSE_DOUBLE_PRECISION=OFF >&2
cmake --build "$build_dir" -j "${FUSEBOLT_JOBS:-4}" >&2
cmake --install "$build_dir" >&2
touch "$prefix/.built"
ln -sfn "$(basename "$prefix")" "$root/bullet"
echo "$prefix"
