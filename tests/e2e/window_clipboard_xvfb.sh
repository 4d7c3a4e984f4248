#!/usr/bin/env bash
# Under a virtual X server: the window built-ins move and resize the real
# window as xdotool sees it, and the clipboard built-ins hand text to xclip
# and take it back. The checks are the engine tests that need a server
# (WindowXvfb.*), run here against one.
set -uo pipefail
tests="$(cd "$(dirname "$1")" && pwd)/tests/kovla_engine_tests"
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_setup "$1" Xvfb xdotool xclip
check test -x "$tests"
# The X11 video driver brings in the system's D-Bus library, whose one-time
# connection buffer the leak checker would count against us.
echo "leak:libdbus-1.so" > lsan.supp
# Each check in a process of its own, as the unit tests run.
for name in MovesAndResizesAreSeenByXdotool ClipboardRoundTripsWithXclip; do
  KOVLA_XVFB_WINDOW_TESTS=1 SDL_VIDEODRIVER=x11 LSAN_OPTIONS="suppressions=$dir/lsan.supp" \
    timeout 100 "$tests" --gtest_filter="WindowXvfb.$name" > gtest.txt 2>&1
  code=$?
  check test "$code" -eq 0
  check grep -q "PASSED.*1 test" gtest.txt
  [ "$code" -eq 0 ] || tail -40 gtest.txt
done
echo "$passed passed, $failed failed"
test "$failed" -eq 0
