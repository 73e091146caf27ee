#!/usr/bin/env bash
# Serves the browser build (build/web/site) and prints the address to open, also from a phone on the same
# network. A browser that takes Brotli or gzip gets the compressed copies the build made beside the files;
# --gzip also compresses the rest as it goes. Usage: tools/serve-web.sh [PORT] [--gzip]
# (build it first: tools/build-web.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 tools/web/serve.py build/web/site "$@"
