#!/usr/bin/env bash
# Builds the web page into build-web/web (kerno.js, kerno.wasm, kerno.data, index.html) with Debian's
# emscripten. Its optimizer runs on Node and finds Debian's acorn only through NODE_PATH.
#   tools/web/build.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-build-web}
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j "${KERNO_JOBS:-$(nproc 2>/dev/null || echo 2)}" --target kerno
