#!/usr/bin/env bash
# The web page's test as ctest runs it: builds the page with emscripten into BUILD_DIR/web-page, then
# drives it in headless Chromium (tests/web/page.test.mjs), served by SERVER (kerno-server).
# SCREENSHOT_DIR, when given, receives the screenshots (docs/screenshots/web-*.png). Exits 77 (ctest's
# skip) when the web tools are not installed.
#   tests/web/run.sh BUILD_DIR SERVER [SCREENSHOT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1 server=$2
missing=()
for tool in emcmake chromium node; do command -v "$tool" >/dev/null || missing+=("$tool"); done
[ -d "$root/tests/web/node_modules/puppeteer-core" ] || missing+=(puppeteer-core)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web_page skipped: ${missing[*]} not installed (tools/bootstrap.sh web installs them)"
  exit 77
fi
KERNO_JOBS=${KERNO_JOBS:-4} "$root/tools/web/build.sh" "$build/web-page"
exec node "$root/tests/web/page.test.mjs" "$build/web-page/web" "$server" ${3:+"$3"}
