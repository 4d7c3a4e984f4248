#!/usr/bin/env bash
# kovla under a virtual X server opens its window and shows its first frame
# there: the window's pixels, read back from the server, are the frame the
# program presented (one solid clear colour, not the server's white root).
set -uo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_setup "$1" Xvfb xwd xwininfo
start_kovla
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
