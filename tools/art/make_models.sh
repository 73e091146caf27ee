#!/usr/bin/env bash
# Makes the game's models (content/models/*.glb) with Blender from the scripts in tools/art/models/: low-poly,
# flat-shaded, coloured per face, the runner rigged and skinned. The same scripts give the same bytes.
# Usage: tools/art/make_models.sh [OUT-DIR [MODEL...]]   (default content/models, every model)
# Needs Blender (tools/install-deps.sh art).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/content/models}"
[ $# -gt 0 ] && shift
command -v blender >/dev/null || { echo "make_models: Blender is missing (tools/install-deps.sh art)" >&2; exit 1; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# Blender's Python is Debian's (its exporter needs python3-numpy): a python3 of its own earlier on PATH
# (pyenv, a venv) must not take its place.
if ! env -u PYTHONHOME -u PYTHONPATH PATH="/usr/bin:/bin:$PATH" blender -b --factory-startup --python-exit-code 1 --python "$root/tools/art/models/make_models.py" \
    -- "$out" "$@" >"$log" 2>&1; then
  cat "$log" >&2
  echo "make_models: Blender failed" >&2
  exit 1
fi
echo "make_models: $(ls "$out"/*.glb | wc -l) models made"
