#!/usr/bin/env bash
# kovla under a virtual X server opens its window and shows its first frame
# there: the window's pixels, read back from the server, are the frame the
# program presented (one solid clear colour, not the server's white root).
set -uo pipefail
exe="$1"
data="$(dirname "$exe")/data.win"
dir=$(mktemp -d)
xvfb_pid=""
kovla_pid=""
cleanup() {
  [ -n "$kovla_pid" ] && kill -TERM "$kovla_pid" 2>/dev/null && wait "$kovla_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
passed=0
failed=0
check() {
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $*"; fi
}

for tool in Xvfb xwd xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAILED: $tool missing (tools/setup installs xvfb and x11-apps)"
    echo "0 passed, 1 failed"
    exit 1
  fi
done
cp "$exe" "$dir/kovla"
cp "$data" "$dir/data.win"
cd "$dir"

# The server picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x800x24 -wr -nolisten tcp 3>display.txt 2>xvfb.log &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s display.txt ] && break
  sleep 0.1
done
check test -s display.txt
export DISPLAY=":$(head -n1 display.txt)"
unset WAYLAND_DISPLAY

# The X11 video driver brings in the system's D-Bus library, whose one-time
# connection buffer the leak checker would count against us.
echo "leak:libdbus-1.so" > lsan.supp
export LSAN_OPTIONS="suppressions=$dir/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
SDL_VIDEODRIVER=x11 ./kovla -output log.txt > stdout.txt 2>&1 &
kovla_pid=$!
window=""
# The renderer may replace the first window it made, so a window counts once
# its contents could be read after a short settle.
for _ in $(seq 1 300); do
  if grep -qF "Entering main loop." log.txt 2>/dev/null; then
    # The largest mapped top-level window of the program.
    window=$(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ && $0 ~ /[0-9]+x[0-9]+\+/ {
        match($0, /[0-9]+x[0-9]+\+/); split(substr($0, RSTART, RLENGTH - 1), s, "x");
        if (s[1] * s[2] > best) { best = s[1] * s[2]; id = $1 } } END { print id }')
    if [ -n "$window" ] && xwininfo -id "$window" 2>/dev/null | grep -q "IsViewable"; then
      sleep 0.5
      xwd -id "$window" -silent > frame.xwd 2>/dev/null && [ "$(stat -c %s frame.xwd)" -gt 100 ] && break
    fi
  fi
  rm -f frame.xwd
  sleep 0.1
done
check test -n "$window"
check test -s frame.xwd
[ -s frame.xwd ] || tail -30 stdout.txt

summary=$(/usr/bin/python3 - frame.xwd <<'PY'
import struct, sys
b = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", b[:100])
header_size, width, height = h[0], h[4], h[5]
byte_order, bpp, bpl, ncolors = h[7], h[11], h[12], h[19]
if bpp != 32:
    print("bpp", bpp); sys.exit(0)
start = header_size + ncolors * 12
order = "<" if byte_order == 0 else ">"
colours = {}
for y in range(height):
    row = b[start + y * bpl : start + y * bpl + width * 4]
    for (p,) in struct.iter_unpack(order + "I", row):
        colours[p & 0xFFFFFF] = colours.get(p & 0xFFFFFF, 0) + 1
top = max(colours, key=colours.get)
print(width, height, len(colours), "%06x" % top)
PY
)
echo "window $window: $summary"
read -r w h count top <<<"$summary"
check test "${w:-0}" -ge 100
check test "${h:-0}" -ge 100
# One solid colour over the whole window: the cleared frame, not the white root.
check test "${count:-0}" -eq 1
check test "${top:-ffffff}" != "ffffff"

kill -TERM "$kovla_pid"
wait "$kovla_pid"
code=$?
kovla_pid=""
check test "$code" -eq 0
[ "$code" -eq 0 ] || tail -20 stdout.txt

echo "$passed passed, $failed failed"
test "$failed" -eq 0
