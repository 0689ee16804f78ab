#!/usr/bin/env bash
# What a relayed room costs (docs/perf.md): two kerno-server instances on one PostgreSQL and one Redis
# (all throw-away, loopback, free ports), and kerno-load twice with the same rooms: every person on the
# room's own instance, then the joining three of each room on the other instance, their moves and the
# room's copies relayed through Redis. Prints both runs' JSON summaries.
#
#   tools/perf/relayed-moves.sh [build folder]          (default build-test)
#
# Settings (environment): ROOMS (100), SECONDS_PER_RUN (10), THINK_MS (1000), SERVER_A_CPUS (10-11),
# SERVER_B_CPUS (12-13), SHARED_CPUS (8-9: Redis and PostgreSQL), LOAD_CPUS (6-7).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build-test}
ROOMS=${ROOMS:-100}
RUN_SECONDS=${SECONDS_PER_RUN:-10}
THINK_MS=${THINK_MS:-1000}
SERVER_A_CPUS=${SERVER_A_CPUS:-10-11}
SERVER_B_CPUS=${SERVER_B_CPUS:-12-13}
SHARED_CPUS=${SHARED_CPUS:-8-9}
LOAD_CPUS=${LOAD_CPUS:-6-7}
PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
KERNO_SERVER=$BUILD/gameserver/kerno-server
KERNO_LOAD=$BUILD/tools/kerno-load
[ -x "$KERNO_SERVER" ] && [ -x "$KERNO_LOAD" ] || {
    echo "build kerno-server and kerno-load first" >&2
    exit 2
}

WORK=$(mktemp -d /tmp/kerno-relay-XXXXXX)
chmod 755 "$WORK" # PostgreSQL runs as its own user below it
PIDS=()
as_postgres() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
cleanup() {
    for pid in "${PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    [ -f "$WORK/pg/data/postmaster.pid" ] && as_postgres "$PG_BIN/pg_ctl" -D "$WORK/pg/data" -m fast stop >/dev/null 2>&1
    rm -rf "$WORK"
}
trap cleanup EXIT
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

REDIS_PORT=$(free_port)
taskset -c "$SHARED_CPUS" redis-server --port "$REDIS_PORT" --bind 127.0.0.1 --save "" --appendonly no \
    --dir "$WORK" >"$WORK/redis.log" 2>&1 &
PIDS+=($!)
mkdir -p "$WORK/pg"
[ "$(id -u)" = 0 ] && chown postgres "$WORK/pg"
as_postgres "$PG_BIN/initdb" -D "$WORK/pg/data" -A trust -U kerno >"$WORK/initdb.log" 2>&1 ||
    { cat "$WORK/initdb.log" >&2; exit 1; }
PG_PORT=$(free_port)
as_postgres taskset -c "$SHARED_CPUS" "$PG_BIN/pg_ctl" -D "$WORK/pg/data" -l "$WORK/pg/log" -w \
    -o "-p $PG_PORT -k $WORK/pg -c listen_addresses=127.0.0.1" start >/dev/null

# start_instance cpus name: the instance's text port in PORT_<name>, its pid in PID_<name>.
start_instance() {
    local out="$WORK/$2.out"
    taskset -c "$1" "$KERNO_SERVER" --data-dir "$WORK/$2" --host 127.0.0.1 --text-port 0 --picture-port 0 \
        --web-port 0 --threads 1 --room-threads 1 --db "postgresql://kerno@127.0.0.1:$PG_PORT/postgres" \
        --cluster "redis://127.0.0.1:$REDIS_PORT" --hash-ops 1 --hash-memory 8192 --account-queue 4096 \
        --logins-per-minute 1000000 --login-burst 100000 --chat-rate 2 --max-per-address 10000 >"$out" 2>"$WORK/$2.err" &
    PIDS+=($!)
    printf -v "PID_$2" %s "$!"
    for _ in $(seq 100); do
        grep -q "text port" "$out" 2>/dev/null && break
        sleep 0.1
    done
    printf -v "PORT_$2" %s "$(sed -n 's/.*text port \([0-9]*\),.*/\1/p' "$out")"
}
start_instance "$SERVER_A_CPUS" a
start_instance "$SERVER_B_CPUS" b

run() { # run prefix [extra kerno-load options]
    local prefix=$1
    shift
    taskset -c "$LOAD_CPUS" "$KERNO_LOAD" --port "$PORT_a" --server-pid "$PID_a" --rooms "$ROOMS" --people 4 \
        --think-ms "$THINK_MS" --seconds "$RUN_SECONDS" --prefix "$prefix" --json "$@"
}
echo "local:   $(run loc)"
echo "relayed: $(run rel --join-port "$PORT_b")"
