#!/usr/bin/env bash
# ./run.sh        install what is missing, build (release) and start kerno
# ./run.sh test   install, build the tests with ASan+UBSan and run them (the web page in Chromium too)
# ./run.sh bench  install, build (release) and run the benchmarks
# ./run.sh web    install, build the web page (build-web/web) and kerno-server, which serves it on
#                 http://127.0.0.1:8080/ beside "/WS" (KERNO_WEB_PORT for another port)
# ./run.sh server install, build (release) and start kerno-server (arguments after "server" go to it)
# ./run.sh fuzz [SECONDS]  install clang, build the fuzz targets and run each for SECONDS (default 600;
#                 the room, the table and the session three times as long), KERNO_FUZZ_JOBS (4) at a time
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

# The tests include the web page's (built with emscripten, run in Chromium): they need the web packages.
case "${1:-}" in
  test | web) tools/bootstrap.sh web ;;
  *) tools/bootstrap.sh "${1:-}" ;;
esac

configure() { # build-dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
}

case "${1:-}" in
  test)
    configure build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKERNO_SANITIZE=ON -DKERNO_BENCH=OFF
    cmake --build build-test -j "$jobs"
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # The longest tests mostly wait on room time and other processes: two more than the cores keep
    # the cores busy. ctest pads every name with dots to the longest one; one space is enough to read
    # the lines.
    ctest --test-dir build-test --output-on-failure -j "$((jobs + 2))" | sed -u -E 's/ \.{2,} / /'
    ;;
  fuzz)
    CC=clang-14 CXX=clang++-14 configure build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKERNO_FUZZ=ON \
      -DKERNO_TESTS=OFF -DKERNO_BENCH=OFF
    cmake --build build-fuzz -j "$jobs" --target kerno_fuzz
    exec fuzz/campaign.sh build-fuzz "${2:-600}"
    ;;
  bench)
    configure build -DCMAKE_BUILD_TYPE=Release -DKERNO_TESTS=OFF
    cmake --build build -j "$jobs"
    find build/bench -type f -executable -name '*_bench' | sort | while read -r b; do "$b"; done
    ;;
  web)
    shift
    tools/web/build.sh
    configure build -DCMAKE_BUILD_TYPE=Release -DKERNO_TESTS=OFF -DKERNO_BENCH=OFF
    cmake --build build -j "$jobs" --target kerno-server
    # The page and its files on the web port, beside the game server's "/WS".
    exec build/gameserver/kerno-server --assets-dir "$root/assets" --web-root build-web/web \
      --web-port "${KERNO_WEB_PORT:-8080}" "$@"
    ;;
  server)
    shift
    configure build -DCMAKE_BUILD_TYPE=Release -DKERNO_TESTS=OFF -DKERNO_BENCH=OFF
    cmake --build build -j "$jobs" --target kerno-server
    mkdir -p build/server-data
    exec build/gameserver/kerno-server --assets-dir "$root/assets" --data-dir build/server-data "$@"
    ;;
  "")
    configure build -DCMAKE_BUILD_TYPE=Release -DKERNO_TESTS=OFF -DKERNO_BENCH=OFF
    cmake --build build -j "$jobs"
    if [ -x build/app/kerno ]; then
      if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        exec build/app/kerno
      fi
      echo "run.sh: no display; playing a demo game headless"
      # A demo leaves the player's own data folder (profile, settings, logs) alone.
      demo_data=$(mktemp -d)
      trap 'rm -rf "$demo_data"' EXIT
      build/app/kerno --headless --single tarneeb --autoplay --data-dir "$demo_data"
    elif [ -x build/tools/kerno-sim ]; then
      echo "run.sh: the kerno client is not built yet; running kerno-sim instead"
      exec build/tools/kerno-sim --game tarneeb --games 10 --seed 7
    else
      echo "run.sh: no program is built yet (the client and kerno-sim come later); the libraries built fine"
    fi
    ;;
  *)
    echo "usage: ./run.sh [test|bench|web|fuzz [SECONDS]|server [kerno-server options]]" >&2
    exit 2
    ;;
esac
