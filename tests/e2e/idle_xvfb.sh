#!/usr/bin/env bash
# kovla idling in its window under a virtual X server: it costs little CPU,
# loads no GPU driver, wakes about once per frame, and presents 60 frames a
# second by its own clock. The figures are printed for the record.
# KOVLA_IDLE_EXE names the program to measure (`make test` gives the Release
# build, the one users run): the sanitizers alone cost about a core's percent.
set -uo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
# True when the decimal VALUE is below LIMIT: is_below VALUE LIMIT
is_below() { awk -v v="$1" -v l="$2" 'BEGIN { exit !(v < l) }'; }
xvfb_setup "${KOVLA_IDLE_EXE:-$1}" Xvfb
start_kovla
for _ in $(seq 1 300); do
  grep -qF "Entering main loop." log.txt 2>/dev/null && break
  sleep 0.1
done
check grep -qF "Entering main loop." log.txt
# Start-up work (first draws, caches) is over after a moment.
sleep 2

ticks() { awk '{ print $14 + $15 }' "/proc/$kovla_pid/stat"; }
main_wakes() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$kovla_pid/status"; }
hz=$(getconf CLK_TCK)
t0=$(ticks); w0=$(main_wakes); s0=$(date +%s%N)
sleep 10
t1=$(ticks); w1=$(main_wakes); s1=$(date +%s%N)
# CPU time over the time that really passed (the test's own sleep may run long).
seconds=$(awk -v a="$s0" -v b="$s1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
cpu=$(awk -v t="$((t1 - t0))" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }')
wakes=$(awk -v w="$((w1 - w0))" -v s="$seconds" 'BEGIN { printf "%.1f", w / s }')
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$kovla_pid/status")
threads=$(awk '/^Threads/ { print $2 }' "/proc/$kovla_pid/status")
echo "idle: ${cpu}% of a core, main thread wakes ${wakes}/s, RSS ${rss} kB, ${threads} threads"
check is_below "$cpu" 2
# One wake-up per frame, with room for the odd message or lock.
check is_below "$wakes" 90
# Our frames are finished when they reach the window: no GPU driver is loaded.
if grep -qE 'libGLX|libEGL|_dri\.so|swrast|libvulkan' "/proc/$kovla_pid/maps"; then
  check false "a GPU driver is mapped"
fi

kill -TERM "$kovla_pid"
wait "$kovla_pid"
code=$?
kovla_pid=""
check test "$code" -eq 0
[ "$code" -eq 0 ] || tail -20 stdout.txt

# "Frames presented: N, the last K frame times: T us", on the program's clock.
line=$(grep -F "Frames presented:" stdout.txt | tail -n1)
echo "$line"
read -r frames us < <(sed -nE 's/.*the last ([0-9]+) frame times: ([0-9]+) us.*/\1 \2/p' <<<"$line")
check test "${frames:-0}" -ge 300
rate=$(awk -v n="${frames:-0}" -v t="${us:-1}" 'BEGIN { printf "%.3f", n * 1e6 / t }')
echo "pacing: $rate frames per second over the last ${frames:-0} frames"
check is_below "$(awk -v r="$rate" 'BEGIN { d = r - 60; print d < 0 ? -d : d }')" 0.6

echo "$passed passed, $failed failed"
test "$failed" -eq 0
