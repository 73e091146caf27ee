#!/usr/bin/env bash
# Installs the browser tests' driver, playwright-core from npm, into tools/web/node_modules (not committed);
# it drives Debian's Chromium, never a browser of its own. Does nothing when it is there.
set -euo pipefail
cd "$(dirname "$0")/web"
if [ -f node_modules/playwright-core/package.json ]; then
  exit 0
fi
if ! command -v npm >/dev/null; then
  bash ../install-deps.sh npm
fi
echo "install-web-drivers: installing playwright-core into tools/web"
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent
