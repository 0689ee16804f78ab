#!/bin/bash
# The client's memory at a single-mode table in a real window under Xvfb: kerno --single GAME in a
# 1280 × 720 window, "Auto" pressed so that robots play the local seat, RSS every 5 s (docs/perf.md).
#   tools/perf/table_memory.sh KERNO GAME SECONDS DISPLAY_NUMBER > rss.txt     ("seconds KB" lines)
set -eu
KERNO=$1 GAME=$2 SECONDS_RUN=$3 DISP=:$4
HERE=$(dirname "$0")
Xvfb "$DISP" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
XPID=$!
DATA=$(mktemp -d)
trap 'kill $KPID $XPID 2>/dev/null; rm -rf "$DATA"' EXIT
sleep 1
DISPLAY=$DISP "$KERNO" --data-dir "$DATA" --lang EN --single "$GAME" >/dev/null 2>&1 &
KPID=$!
sleep 4
# The window sits centred on the 1920 × 1080 screen; "Auto" is at the top bar's left end.
DISPLAY=$DISP python3 "$HERE/xinput.py" click 1327 207
for ((t = 0; t <= SECONDS_RUN; t += 5)); do
    echo "$t $(awk '/VmRSS/{print $2}' /proc/$KPID/status)"
    sleep 5
done
