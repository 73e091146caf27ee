#!/usr/bin/env bash
# Installs the browser tests' drivers from npm into tools/web/node_modules (not committed), as the lock file
# pins them: playwright-core for Debian's Chromium and puppeteer-core for Debian's Firefox ESR (over WebDriver
# BiDi). Neither downloads a browser of its own; WebKitGTK's WebKitWebDriver comes from Debian. Does nothing
# when they are there.
set -euo pipefail
cd "$(dirname "$0")/web"
if [ -f node_modules/playwright-core/package.json ] && [ -f node_modules/puppeteer-core/package.json ]; then
  exit 0
fi
if ! command -v npm >/dev/null; then
  bash ../install-deps.sh npm
fi
echo "install-web-drivers: installing playwright-core and puppeteer-core into tools/web"
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent --ignore-scripts
