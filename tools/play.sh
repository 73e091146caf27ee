#!/usr/bin/env bash
# Installs what the project needs, builds the game and plays it in a window (fusebolt). Where there is no
# display it says so and plays the headless front-end (fusebolt-sim) instead, with the options both know.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target fusebolt fusebolt-sim

desktop=./build/default/app/desktop/fusebolt
sim=./build/default/app/sim/fusebolt-sim
status=0
"$desktop" "$@" || status=$?
# 3: no display to open a window on (fusebolt has said so).
if [ "$status" -ne 3 ]; then
  exit "$status"
fi

# Without a window nobody can steer: the autoplayer plays, and the report says how each level went.
echo "play: no display; the autoplayer plays the headless front-end instead: fusebolt-sim --autoplay" >&2
sim_args=(--autoplay)
while [ $# -gt 0 ]; do
  case "$1" in
    --level|--seed|--data-dir|--content)
      sim_args+=("$1" "${2:-}"); shift 2 || shift ;;
    --autoplay|--autoplay=*)
      shift ;;
    --frames|--screenshot)
      shift 2 || shift ;;  # the window's own: a frame count to draw, a picture to write
    --frames=*|--screenshot=*)
      shift ;;
    *)
      sim_args+=("$1"); shift ;;
  esac
done
exec "$sim" "${sim_args[@]}"
