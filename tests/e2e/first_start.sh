#!/usr/bin/env bash
# A first start without a display in an empty folder writes settings.ini
# (owner only), json/global_variable.json and the disabled-deck file, logs
# each start-up step, runs its frame loop and ends cleanly on SIGTERM; a
# second start reads the settings back and leaves them as they were.
set -uo pipefail
exe="$1"
data="$(dirname "$exe")/data.win"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
passed=0
failed=0
check() {
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $*"; fi
}
cp "$exe" "$dir/kovla"
cp "$data" "$dir/data.win"
cd "$dir"
unset DISPLAY WAYLAND_DISPLAY

# Runs the program until its start-up is done and a few frames passed, then
# ends it with SIGTERM; the exit code is left in `code`.
start() {
  # Copies run side by side here (parallel tests, other users of the machine);
  # /autoRestart keeps the start-up from asking about them.
  ./kovla -output log.txt /autoRestart > stdout.txt 2>&1 &
  local pid=$!
  for _ in $(seq 1 300); do
    grep -qF "start-up: done" stdout.txt 2>/dev/null && grep -qF "Entering main loop." log.txt 2>/dev/null && break
    sleep 0.1
  done
  sleep 1
  kill -TERM "$pid"
  wait "$pid"
  code=$?
}

start
check test "$code" -eq 0
for step in "1 program folder" "13 open settings.ini" "15 global variable map" "20 server settings" \
            "25 Bridge server" "35 decks" "43 start trigger" "47 close settings.ini" "done"; do
  check grep -qF "start-up: $step" stdout.txt
done
check bash -c '! grep -q "ERROR in" stdout.txt'
check test -f settings.ini
check test "$(stat -c %a settings.ini)" = 600
check grep -qE '^userID="[0-9A-Fa-f-]{36}"' settings.ini
check grep -qF 'analyticsRead="1.000000"' settings.ini
check grep -qF 'crashed="0.000000"' settings.ini
check test "$(cat json/global_variable.json)" = "{}"
check test -f json/decks_data_disabled.json
first=$(cat settings.ini)

start
check test "$code" -eq 0
check grep -qF "start-up: done" stdout.txt
check test "$(cat settings.ini)" = "$first"

echo "$passed passed, $failed failed"
test "$failed" -eq 0
