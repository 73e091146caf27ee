#!/usr/bin/env bash
# Builds and runs every benchmark program (Google Benchmark); extra arguments go to each program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
for bench in $(find build/default/bench -type f -executable -name 'bench_*' | sort); do
  echo "== ${bench#build/default/}"
  "$bench" "$@"
done
