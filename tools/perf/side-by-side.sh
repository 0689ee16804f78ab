#!/usr/bin/env bash
# The side-by-side run (docs/perf.md): Kerno's server and the reference room server one after the
# other in one run, each started fresh for every point, on the same pinned cores, driven by load
# generators pinned to other cores, at 100, 500, 1000 and 2000 rooms and then at the most rooms each
# holds with p99 < 10 ms; then idle connections. Writes the table into docs/perf.md.
#
#   tools/perf/side-by-side.sh [build folder]        (default build-perf, a Release build)
#
# Settings (environment): SERVER_CPUS (0-1), LOAD_CPUS (2-5), POINT_SECONDS (10), THINK_MS
# (1000), IDLE (4000 connections), KERNO_SERVER (the Kerno server program), OUT (where the JSON of every point goes); for a short trial POINTS
# ("100 500 1000 2000"), MAX_ROOMS (from the open-file limit) and PERF_MD (docs/perf.md).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build-perf}
SERVER_CPUS=${SERVER_CPUS:-0-1}
LOAD_CPUS=${LOAD_CPUS:-2-5}
SECONDS_PER_POINT=${POINT_SECONDS:-10}
THINK_MS=${THINK_MS:-1000}
IDLE=${IDLE:-4000}
KERNO_SERVER=${KERNO_SERVER:-$BUILD/gameserver/kerno-server}
KERNO_LOAD=$BUILD/tools/kerno-load
REFERENCE=$ROOT/bench/peers/room-server
OUT=${OUT:-$BUILD/side-by-side}
read -r -a POINTS <<<"${POINTS:-100 500 1000 2000}"
P99_AIM_MS=10
# Each seat is one socket in the server and one in the load generator: the open-file limit bounds the
# rooms one process holds.
FD_LIMIT=$(ulimit -n)
MAX_ROOMS=${MAX_ROOMS:-$(((FD_LIMIT - 400) / 4))}

server_cores=$(taskset -c "$SERVER_CPUS" nproc)
load_cores=$(taskset -c "$LOAD_CPUS" nproc)
mkdir -p "$OUT"
[ -x "$KERNO_LOAD" ] && [ -x "$KERNO_SERVER" ] || {
    echo "build kerno-load and kerno-server first (cmake --build $BUILD --target kerno-load kerno-server)" >&2
    exit 2
}
[ -d "$REFERENCE/node_modules" ] || (cd "$REFERENCE" && npm ci --no-audit --no-fund >&2)

SERVER_PID=
SERVER_LOG=
SERVER_DATA=
stop_server() {
    [ -n "$SERVER_PID" ] || return 0
    kill -TERM "$SERVER_PID" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$SERVER_PID" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
    SERVER_PID=
    [ -z "$SERVER_DATA" ] || rm -rf "$SERVER_DATA"
    SERVER_DATA=
}
trap stop_server EXIT

# start_server kerno|reference: sets SERVER_PID, PORT (the port the load generator uses).
start_server() {
    SERVER_LOG=$(mktemp "$OUT/server.XXXXXX")
    if [ "$1" = kerno ]; then
        # A throw-away data folder; the run signs up thousands of accounts from one address, so
        # password hashes are at their cheapest and log-ins are not limited. Table messages at two a
        # second: a person's moves come a think time apart from a random phase.
        SERVER_DATA=$(mktemp -d "$OUT/kerno-data.XXXXXX")
        taskset -c "$SERVER_CPUS" "$KERNO_SERVER" --data-dir "$SERVER_DATA" --host 127.0.0.1 \
            --text-port 0 --picture-port 0 --web-port 0 --threads "$server_cores" --rooms-on-io-threads \
            --max-connections 40000 --max-per-address 40000 --account-queue 1024 --hash-ops 1 \
            --hash-memory 8192 --logins-per-minute 1000000 --login-burst 100000 --chat-rate 2 \
            >"$SERVER_LOG" 2>/dev/null &
    else
        (cd "$REFERENCE" && exec taskset -c "$SERVER_CPUS" node server.js) >"$SERVER_LOG" 2>/dev/null &
    fi
    SERVER_PID=$!
    for _ in $(seq 100); do grep -q 'listening\|text port' "$SERVER_LOG" && break; sleep 0.1; done
    if [ "$1" = kerno ]; then
        PORT=$(sed -n 's/^kerno-server: text port \([0-9]*\),.*/\1/p' "$SERVER_LOG" | head -1)
    else
        PORT=$(awk '/^listening/ {print $2; exit}' "$SERVER_LOG")
    fi
    [ -n "$PORT" ] || { echo "the $1 server did not start" >&2; exit 1; }
}

# point kerno|reference ROOMS IDLE SECONDS: one fresh server, one load run; prints the point's JSON
# with the server's own figures (worst tick lateness) added.
point() {
    local which=$1 rooms=$2 idle=$3 seconds=$4 load
    start_server "$which"
    if [ "$which" = kerno ]; then
        load=$(taskset -c "$LOAD_CPUS" "$KERNO_LOAD" --port "$PORT" --rooms "$rooms" --idle "$idle" \
            --seconds "$seconds" --think-ms "$THINK_MS" --server-pid "$SERVER_PID" \
            --threads "$load_cores" --prefix "sbs$rooms" --json || true)
    else
        load=$(cd "$REFERENCE" && taskset -c "$LOAD_CPUS" node load.js --port "$PORT" --rooms "$rooms" \
            --idle "$idle" --seconds "$seconds" --think-ms "$THINK_MS" \
            --server-pid "$SERVER_PID" --workers "$load_cores" --json || true)
    fi
    stop_server
    local stats
    stats=$(awk '/^stats / {sub(/^stats /, ""); print; exit}' "$SERVER_LOG")
    rm -f "$SERVER_LOG"
    python3 -c 'import json,sys; d=json.loads(sys.argv[1] or "{}"); d["serverStats"]=json.loads(sys.argv[2] or "{}"); print(json.dumps(d))' \
        "$load" "$stats"
}

p99_of() { python3 -c 'import json,sys; print(json.loads(sys.argv[1]).get("latencyMs",{}).get("p99",1e9))' "$1"; }
holds() { python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) < float(sys.argv[2]) else 1)' "$(p99_of "$1")" "$P99_AIM_MS"; }

run_server() {
    local which=$1 results=$OUT/$1.jsonl good=0 bad=0 json rooms
    : >"$results"
    for rooms in "${POINTS[@]}"; do
        echo "$which: $rooms rooms" >&2
        json=$(point "$which" "$rooms" 0 "$SECONDS_PER_POINT")
        echo "$json" >>"$results"
        if holds "$json"; then good=$rooms; elif [ "$bad" = 0 ]; then bad=$rooms; fi
    done
    # The most rooms held: upwards to the open-file limit while they hold, then halving the gap.
    while [ "$bad" = 0 ] && [ "$good" -lt "$MAX_ROOMS" ]; do
        rooms=$((good * 2 > MAX_ROOMS ? MAX_ROOMS : good * 2))
        echo "$which: $rooms rooms" >&2
        json=$(point "$which" "$rooms" 0 "$SECONDS_PER_POINT")
        echo "$json" >>"$results"
        if holds "$json"; then good=$rooms; else bad=$rooms; fi
    done
    # Bisection down to an eighth of the gap (at least one room).
    while [ "$bad" != 0 ] && [ $((bad - good)) -gt $((bad / 8 > 1 ? bad / 8 : 1)) ]; do
        rooms=$(((good + bad) / 2))
        echo "$which: $rooms rooms" >&2
        json=$(point "$which" "$rooms" 0 "$SECONDS_PER_POINT")
        echo "$json" >>"$results"
        if holds "$json"; then good=$rooms; else bad=$rooms; fi
    done
    echo "{\"mostRoomsHeld\":$good,\"firstMissed\":$bad}" >>"$results"
    echo "$which: idle connections" >&2
    point "$which" 0 "$IDLE" 1 >>"$results"
}

started=$(date -u '+%Y-%m-%d %H:%M UTC')
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
run_server kerno
run_server reference
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

python3 "$ROOT/tools/perf/side_by_side_table.py" "$OUT" "${PERF_MD:-$ROOT/docs/perf.md}" \
    --started "$started" --load "$load_before → $load_after" --server-cpus "$SERVER_CPUS" \
    --load-cpus "$LOAD_CPUS" --seconds "$SECONDS_PER_POINT" --think-ms "$THINK_MS" --idle "$IDLE" \
    --kerno-server "$(basename "$KERNO_SERVER")" --fd-limit "$FD_LIMIT"
echo "table written to docs/perf.md; points in $OUT" >&2
