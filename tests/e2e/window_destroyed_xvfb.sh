#!/usr/bin/env bash
# Another X client destroys kovla's window (as `xdotool windowclose` does):
# the program takes it as a close request and shuts down cleanly, exit code
# 0, instead of dying of the X error its next request on the window raises.
set -uo pipefail
KOVLA_STOP_SIGNAL=KILL
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_setup "$1" Xvfb xdotool
start_kovla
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
