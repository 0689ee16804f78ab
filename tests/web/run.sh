#!/usr/bin/env bash
# The web page's test as ctest runs it: builds the page with emscripten into BUILD_DIR/web-page, then
# drives it in headless Chromium (tests/web/page.test.mjs). SCREENSHOT_DIR, when given, receives the
# screenshots (docs/screenshots/web-*.png).
#   tests/web/run.sh BUILD_DIR [SCREENSHOT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
KERNO_JOBS=${KERNO_JOBS:-4} "$root/tools/web/build.sh" "$build/web-page"
exec node "$root/tests/web/page.test.mjs" "$build/web-page/web" ${2:+"$2"}
