#!/usr/bin/env bash
# Installs the Debian packages Kerno needs to build, run and test; only what is missing.
#   tools/bootstrap.sh       the desktop build and its tests
#   tools/bootstrap.sh web   also the web build and its browser test (emscripten, Chromium, Node and
#                            the test's npm packages)
#   tools/bootstrap.sh fuzz  also what the fuzz targets need (clang 14 and its libFuzzer runtime)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build, tests, benchmarks
  cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  # records, scene files, Unicode, Arabic shaping
  nlohmann-json3-dev libicu-dev libfribidi-dev
  # window, input, rendering, audio, fonts, images
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  fonts-dejavu-core fonts-symbola libfontconfig-dev libpng-dev
  # network, HTTP, passwords, storage, command lines
  libboost-dev libssl-dev openssl libcurl4-openssl-dev libsodium-dev libsqlite3-dev libcli11-dev
  # the game server's production database and the tests' own throw-away one
  libpqxx-dev postgresql
  # the web page's files compressed by the game server
  zlib1g-dev
  # players' photos on the game server: decoded and written again, pixels only
  libstb-dev
  # drawing the game's pictures (tools/artgen)
  libcairo2-dev libjpeg-dev
  # tests of windows and pictures
  xvfb imagemagick
)
if [ "${1:-}" = web ]; then
  packages+=(
    # the web build: emscripten's compiler and its optimizer's parser, the browser that tests it
    emscripten node-acorn nodejs chromium
  )
  # Some Node packages bring npm with them; Debian's own comes as a package of its own.
  command -v npm >/dev/null || packages+=(npm)
fi
if [ "${1:-}" = fuzz ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bootstrap: installing ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser test drives Chromium with puppeteer-core, from npm's registry, at the locked version.
if [ "${1:-}" = web ] && [ ! -d tests/web/node_modules/puppeteer-core ]; then
  echo "bootstrap: installing the browser test's npm packages"
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
