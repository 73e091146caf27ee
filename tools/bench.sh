#!/usr/bin/env bash
# Builds and runs every benchmark program (Google Benchmark); extra arguments go to each program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
# Every program the bench/ folders add, whatever its name; the build writes the list.
while read -r bench; do
  echo "== ${bench#"$PWD"/build/default/}"
  "$bench" "$@"
done < build/default/bench/benches.txt
