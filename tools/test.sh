#!/usr/bin/env bash
# Installs what the project needs, builds it and runs the whole test suite with ctest: the native build,
# the file readers' fuzz targets, then the browser build (its unit tests under node, the native-against-
# browser determinism test and the page in Chromium, WebKitGTK and Firefox). Extra arguments go to the
# native ctest run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh base clang web browsers tools
cmake --preset default >/dev/null
cmake --build --preset default
status=0
ctest --preset default "$@" || status=$?

# The file readers' fuzz targets, a short run each on their corpus, wherever clang and libFuzzer are here.
# A crash fails the run, and the input that caused it is left in tests/fuzz/regressions/.
if command -v clang++-14 >/dev/null &&
   compgen -G '/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a' >/dev/null; then
  FUSEBOLT_FUZZ_JOBS=${FUSEBOLT_FUZZ_JOBS:-3} bash tools/fuzz.sh all 25 || status=$?
else
  echo "test: clang 14 with libFuzzer is not installed; the fuzz targets were not run"
fi

if ! command -v emcc >/dev/null || ! command -v node >/dev/null; then
  echo "test: SKIPPED the browser build's tests: emscripten or node is missing (tools/install-deps.sh web)"
  exit $status
fi
bash tools/install-web-drivers.sh ||
  echo "test: the browser drivers could not be installed; the browser tests will say they skipped"
bash tools/build-web.sh --no-install
ctest --preset web || status=$?
exit $status
