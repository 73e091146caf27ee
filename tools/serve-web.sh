#!/usr/bin/env bash
# Serves the browser build (build/web/site) and prints the address to open, also from a phone on the same
# network. Usage: tools/serve-web.sh [PORT] [--gzip]   (build it first: tools/build-web.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 tools/web/serve.py build/web/site "$@"
