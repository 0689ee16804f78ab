#!/usr/bin/env bash
# fuzz/campaign.sh BUILD SECONDS [TARGET...]: runs each fuzz target of BUILD/fuzz for SECONDS (the
# room, the table and the server's session for three times as long), KERNO_FUZZ_JOBS (default 4) at a
# time, and prints runs, executions per second and faults per target. The committed corpus
# fuzz/<target>/corpus is read as seeds and never written; what the fuzzer adds goes to
# BUILD/fuzz-corpus/<target>, faults to BUILD/fuzz-faults/<target>, logs to BUILD/fuzz-logs. Faults do
# not stop a target (fork mode).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=$2
shift 2
jobs=${KERNO_FUZZ_JOBS:-4}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$build"/fuzz/fuzz_*; do targets+=("${t##*/fuzz_}"); done
fi

long_targets=" room table session "
logs=$build/fuzz-logs
mkdir -p "$logs"

run_one() { # target
  local t=$1 time=$seconds
  [[ $long_targets == *" $t "* ]] && time=$((seconds * 3))
  mkdir -p "$build/fuzz-corpus/$t" "$build/fuzz-faults/$t"
  local start=$SECONDS
  ASAN_OPTIONS=malloc_context_size=8:detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/fuzz_$t" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -timeout=20 \
    -rss_limit_mb=4096 -max_len=32768 -max_total_time="$time" -artifact_prefix="$build/fuzz-faults/$t/" \
    "$build/fuzz-corpus/$t" "fuzz/$t/corpus" >"$logs/$t.log" 2>&1 || true
  echo "$((SECONDS - start))" >"$logs/$t.seconds"
}

running=0
for t in "${targets[@]}"; do
  [ -x "$build/fuzz/fuzz_$t" ] || { echo "campaign: no target $t" >&2; exit 2; }
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

printf '%-12s %8s %12s %8s %7s\n' target seconds runs exec/s faults
status=0
for t in "${targets[@]}"; do
  last=$(grep -E '^#[0-9]+:' "$logs/$t.log" | tail -1 || true)
  runs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"${last:-#0:}")
  secs=$(cat "$logs/$t.seconds")
  faults=$(find "$build/fuzz-faults/$t" -type f | wc -l)
  [ "$faults" -eq 0 ] || status=1
  printf '%-12s %8s %12s %8s %7s\n' "$t" "$secs" "$runs" "$((runs / (secs > 0 ? secs : 1)))" "$faults"
done
exit $status
