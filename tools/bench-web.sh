#!/usr/bin/env bash
# The browser build's figures: the page's weight (gzip and Brotli), the first frame after navigation, the
# main thread's time in each animation frame of levels 0-3 in headless Chromium at 1x and 4x CPU
# throttling with draws made and stubbed (p50/p95/p99/max, frames over 16.7 and 33 ms and what happened on
# them), and the headless front-end's speed under node against the native one. A few minutes.
# Usage: tools/bench-web.sh [--no-install] [--runs N] [--serial]   (see bench/web/page_bench.mjs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=()
if [ "${1:-}" = "--no-install" ]; then
  build=(--no-install)
  shift
fi
bash tools/build-web.sh "${build[@]}" >/dev/null
cmake --preset default >/dev/null
cmake --build --preset default --target fusebolt-sim >/dev/null
node bench/web/page_bench.mjs build/web/site "$@"
python3 bench/web/sim_speed.py build/default/app/sim/fusebolt-sim build/web/app/sim/fusebolt-sim.js
