#!/usr/bin/env bash
# The native support library beside kovla is loaded at start without a word;
# a missing one, or a file that is no library, is named on the console and
# the program still runs. Then, through the extension call path of the
# engine tests and each on a private session bus (dbus-run-session): a
# balloon reaches a notification service, and the tray icon's menu, clicked
# by a tray host on a virtual display, posts its Social events.
set -uo pipefail
exe="$1"
build="$(cd "$(dirname "$exe")" && pwd)"
exe="$build/$(basename "$exe")"
tests="$build/tests/kovla_engine_tests"
peers="$(cd "$(dirname "$0")/../peers" && pwd)"
dir=$(mktemp -d)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$dir"' EXIT
passed=0
failed=0
check() {
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $*"; fi
}

cp "$exe" "$dir/kovla"
cp "$build/data.win" "$dir/data.win"
cd "$dir" || exit 1

# Runs kovla until its main loop starts, then ends it; log.txt holds its console.
run_kovla() {
  rm -f log.txt
  # Copies run side by side here (parallel tests, other users of the machine);
  # /autoRestart keeps the start-up from asking about them.
  ./kovla -output log.txt /autoRestart > stdout.txt 2>&1 &
  local pid=$!
  for _ in $(seq 1 300); do
    grep -qF "Entering main loop." log.txt 2>/dev/null && break
    sleep 0.1
  done
  kill -TERM "$pid"
  wait "$pid"
  code=$?
}

cp "$build/libdllextension.so" libdllextension.so
run_kovla
check test "$code" -eq 0
check grep -qF "Entering main loop." log.txt
check bash -c '! grep -q "LoadLibraryW" log.txt stdout.txt'

rm libdllextension.so
run_kovla
check test "$code" -eq 0
check grep -qF "Entering main loop." log.txt
check grep -qF "$dir/libdllextension.so failed with error code 126" log.txt

echo "not a shared object" > libdllextension.so
run_kovla
check test "$code" -eq 0
check grep -qF "Entering main loop." log.txt
check grep -qF "$dir/libdllextension.so failed with error code 193" log.txt

# The balloon, on a bus of its own with the notification peer.
if [ -x "$tests" ]; then
  timeout 90 dbus-run-session -- bash -c '
    /usr/bin/python3 "$1/notification_peer.py" notes.txt ready &
    peer=$!
    for _ in $(seq 1 200); do [ -e ready ] && break; sleep 0.05; done
    KOVLA_NOTIFICATION_LOG="$PWD/notes.txt" "$2" --gtest_filter=NativeLibraryTest.BalloonReachesTheNotificationService > balloon.txt 2>&1
    code=$?
    kill "$peer" 2>/dev/null
    wait "$peer" 2>/dev/null
    exit $code' _ "$peers" "$tests"
  check test $? -eq 0
  check grep -qF "[  PASSED  ] 1 test" balloon.txt
  check grep -qF "summary=KOVLA Core" notes.txt
  check grep -qF "body=Minimized to Tray" notes.txt
  [ "$failed" -eq 0 ] || cat balloon.txt notes.txt

  # GTK keeps allocations for the life of the process; they are not leaks.
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>display.txt 2>xvfb.log &
  xvfb_pid=$!
  for _ in $(seq 1 100); do [ -s display.txt ] && break; sleep 0.1; done
  DISPLAY=":$(cat display.txt)" NO_AT_BRIDGE=1 ASAN_OPTIONS=detect_leaks=0 timeout 90 dbus-run-session -- bash -c '
    /usr/bin/python3 "$1/tray_peer.py" tray.txt tray-ready "About KOVLA Core" "Exit" &
    peer=$!
    for _ in $(seq 1 200); do [ -e tray-ready ] && break; sleep 0.05; done
    KOVLA_TRAY_LOG="$PWD/tray.txt" "$2" --gtest_filter=NativeLibraryTest.TrayMenuEntriesPostSocialEvents > tray-test.txt 2>&1
    code=$?
    kill "$peer" 2>/dev/null
    wait "$peer" 2>/dev/null
    exit $code' _ "$peers" "$tests"
  check test $? -eq 0
  check grep -qF "[  PASSED  ] 1 test" tray-test.txt
  check grep -qF "clicked Exit" tray.txt
  [ "$failed" -eq 0 ] || cat tray-test.txt tray.txt
else
  check false "no engine tests beside $exe"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
