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

. tools/debian-source.sh
version="$(debian_package_version build-bullet-web libbullet-dev)"
prefix="$root/bullet-${version//[:+~]/_}"
if [ -f "$prefix/.built" ]; then
  ln -sfn "$(basename "$prefix")" "$root/bullet"
  echo "$prefix"
  exit 0
fi

debian_source_setup "$root/apt"
source_tree="$(debian_source_fetch build-bullet-web bullet "$version" "$root/bullet-src")"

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
