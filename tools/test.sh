#!/usr/bin/env bash
# Installs what the project needs, builds it and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh base clang
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default "$@"

# The file readers' fuzz targets, a short run each on their corpus, wherever clang and libFuzzer are here.
# A crash fails the run, and the input that caused it is left in tests/fuzz/regressions/.
if command -v clang++-14 >/dev/null &&
   compgen -G '/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a' >/dev/null; then
  FUSEBOLT_FUZZ_JOBS=${FUSEBOLT_FUZZ_JOBS:-3} bash tools/fuzz.sh all 25
else
  echo "test: clang 14 with libFuzzer is not installed; the fuzz targets were not run"
fi
