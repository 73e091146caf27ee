#!/usr/bin/env bash
# Builds the browser version: Bullet, libogg and libvorbis for WebAssembly (once per Debian package version,
# kept under build/), then the web preset: the page in build/web/site, and the headless front-end and the
# tests for node.
# Usage: tools/build-web.sh [--no-install]   (then tools/serve-web.sh serves the page)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != "--no-install" ]; then
  bash tools/install-deps.sh base web tools
  bash tools/install-web-drivers.sh
fi
export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}"
jobs="${FUSEBOLT_JOBS:-$(nproc)}"
FUSEBOLT_JOBS="$jobs" bash tools/build-bullet-web.sh >/dev/null
FUSEBOLT_JOBS="$jobs" bash tools/build-vorbis-web.sh >/dev/null
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
echo "build-web: the page is in build/web/site (tools/serve-web.sh serves it)"
