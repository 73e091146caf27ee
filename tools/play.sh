#!/usr/bin/env bash
# Installs what the project needs, builds the game and plays it.
# Until the desktop window exists this runs the headless front-end on the first level.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target fusebolt-sim
exec ./build/default/app/sim/fusebolt-sim "$@"
