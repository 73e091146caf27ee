#!/usr/bin/env bash
# Installs what the project needs, builds it and runs the whole test suite with ctest: the native build,
# then the browser build (its unit tests under node, the native-against-browser determinism test and the
# page in headless Chromium). Extra arguments go to the native ctest run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh base web tools
cmake --preset default >/dev/null
cmake --build --preset default
status=0
ctest --preset default "$@" || status=$?

if ! command -v emcc >/dev/null || ! command -v node >/dev/null; then
  echo "test: SKIPPED the browser build's tests: emscripten or node is missing (tools/install-deps.sh web)"
  exit $status
fi
bash tools/install-web-drivers.sh ||
  echo "test: playwright-core could not be installed; the browser test will say it skipped"
bash tools/build-web.sh --no-install
ctest --preset web || status=$?
exit $status
