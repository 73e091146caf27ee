#!/usr/bin/env bash
# The browser build's figures: page weight gzipped, first frame, frame cost in the page (headless
# Chromium), and the headless front-end's speed under node against the native one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build-web.sh
cmake --build --preset default --target fusebolt-sim >/dev/null
node bench/web/page_bench.mjs build/web/site "$@"
python3 bench/web/sim_speed.py build/default/app/sim/fusebolt-sim build/web/app/sim/fusebolt-sim.js
