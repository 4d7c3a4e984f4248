#!/usr/bin/env bash
# Another X client destroys kovla's window (as `xdotool windowclose` does):
# the program takes it as a close request and shuts down cleanly, exit code
# 0, instead of dying of the X error its next request on the window raises.
set -uo pipefail
exe="$1"
data="$(dirname "$exe")/data.win"
dir=$(mktemp -d)
xvfb_pid=""
kovla_pid=""
cleanup() {
  [ -n "$kovla_pid" ] && kill -KILL "$kovla_pid" 2>/dev/null && wait "$kovla_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
passed=0
failed=0
check() {
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $*"; fi
}

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAILED: $tool missing (tools/setup installs xvfb and xdotool)"
    echo "0 passed, 1 failed"
    exit 1
  fi
done
cp "$exe" "$dir/kovla"
cp "$data" "$dir/data.win"
cd "$dir"

Xvfb -displayfd 3 -screen 0 1280x800x24 -wr -nolisten tcp 3>display.txt 2>xvfb.log &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s display.txt ] && break
  sleep 0.1
done
check test -s display.txt
export DISPLAY=":$(head -n1 display.txt)"
unset WAYLAND_DISPLAY

echo "leak:libdbus-1.so" > lsan.supp
export LSAN_OPTIONS="suppressions=$dir/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
SDL_VIDEODRIVER=x11 ./kovla -output log.txt > stdout.txt 2>&1 &
kovla_pid=$!
windows=""
for _ in $(seq 1 300); do
  if grep -qF "Entering main loop." log.txt 2>/dev/null; then
    windows=$(xdotool search --onlyvisible --pid "$kovla_pid" 2>/dev/null)
    [ -n "$windows" ] && break
  fi
  sleep 0.1
done
check test -n "$windows"
# Destroyed while frames are being shown, not in the middle of start-up.
sleep 1
for window in $windows; do
  xdotool windowclose "$window"
done

# The shutdown runs and the process ends by itself.
for _ in $(seq 1 300); do
  kill -0 "$kovla_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$kovla_pid" 2>/dev/null; then
  check false "kovla still running 30 s after its window was destroyed"
else
  wait "$kovla_pid"
  code=$?
  kovla_pid=""
  check test "$code" -eq 0
  [ "$code" -eq 0 ] || tail -20 stdout.txt
  # The close request's own path: the game ends as from the close button.
  check grep -qF "###game_end###" stdout.txt
  # The graphics shut down and the run ended normally.
  check grep -qF "Frames presented:" stdout.txt
  check grep -qF "Unsetting previous scheduler resolution" stdout.txt
  if grep -qE "X Error|BadDrawable|BadWindow" stdout.txt; then
    check false "an X error was reported"
  fi
fi

echo "$passed passed, $failed failed"
test "$failed" -eq 0
