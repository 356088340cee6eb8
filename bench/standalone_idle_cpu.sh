#!/usr/bin/env bash
# CPU use of the standalone program with its window open and idle in a private virtual display:
# the share of one core it takes over a ten-second window, after five seconds to settle.
#   standalone_idle_cpu.sh <Tulmara program> <tulmara_x11_close_window> [seconds]
set -u
program=$1
closer=$2
seconds=${3:-10}
. "$(dirname "$0")/../tests/support/xvfb_session.sh"
trap xvfb_stop EXIT
xvfb_start "$closer" || exit 1
export HOME="$xvfb_work/home"
mkdir -p "$HOME"

"$program" >"$xvfb_work/program.log" 2>&1 &
pid=$!
for _ in $(seq 100); do
    "$closer" find Tulmara && break
    sleep 0.1
done
sleep 5

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status")
kill "$pid"
wait "$pid" 2>/dev/null

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" -v rss="$rss" \
    'BEGIN { printf "idle window: %.1f %% of one core, resident %.0f MB\n", 100 * d / hz / s, rss / 1024 }'
