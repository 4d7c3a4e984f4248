#!/usr/bin/env bash
# kovla with the built data.win beside it loads the file, enters the main
# loop and ends cleanly on SIGTERM; with a damaged data.win, or one holding a
# chunk it does not know, it exits with code 1 and says why.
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

if [ ! -f "$data" ]; then
  echo "FAILED: no data.win beside $exe"
  echo "0 passed, 1 failed"
  exit 1
fi
cp "$exe" "$dir/kovla"
cp "$data" "$dir/good.win"
cd "$dir"

# Rewrites data.win from good.win with a Python expression over its bytes `b`.
damage() {
  /usr/bin/python3 - "$1" <<'PY'
import struct, sys
b = bytearray(open("good.win", "rb").read())
exec(sys.argv[1])
open("data.win", "wb").write(b)
PY
}

# The good file: loading lines, the main loop, a clean end on SIGTERM.
cp good.win data.win
# Copies run side by side here (parallel tests, other users of the machine);
# /autoRestart keeps the start-up from asking about them.
./kovla -output log.txt -debugoutput debug.txt /autoRestart > stdout.txt 2>&1 &
pid=$!
for _ in $(seq 1 300); do
  grep -qF "Entering main loop." log.txt 2>/dev/null && break
  sleep 0.1
done
sleep 1
kill -TERM "$pid"
wait "$pid"
code=$?
check test "$code" -eq 0
check grep -qF "Entering main loop." log.txt
for line in "RunnerLoadGame() - $dir/data.win" "IFF wad found" "Get Header Information" "Fini" \
            "Process Chunk: OBJT" "Process Chunk: ROOM" "Process Chunk: STRG" "Finished PrepareGame()"; do
  check grep -qF "$line" debug.txt
done
# The data file's fonts and sprites come up with its texture pages.
check grep -qE "Texture pages: [1-9][0-9]*, fonts: [1-9][0-9]*, sprites: [1-9][0-9]*" debug.txt
check bash -c '! grep -q "Failed to load the game\|unknown Chunk\|Error on load" stdout.txt'

# A length field that does not match the file.
damage 'b[4:8] = struct.pack("<I", len(b))'
timeout 60 ./kovla > stdout.txt 2>&1
code=$?
check test "$code" -eq 1
check grep -qF "Error on load" stdout.txt
check grep -qF "data.win is damaged: its length field says" stdout.txt

# A room offset far outside the file.
damage 'i = b.find(b"ROOM"); b[i + 12:i + 16] = struct.pack("<I", 0xFFFFFF00)'
timeout 60 ./kovla > stdout.txt 2>&1
code=$?
check test "$code" -eq 1
check grep -qF "is damaged: chunk ROOM" stdout.txt

# A chunk this program does not know: every other chunk is read, the game
# does not start.
damage 'b += b"ZZZZ" + struct.pack("<II", 4, 0); b[4:8] = struct.pack("<I", len(b) - 8)'
timeout 60 ./kovla > stdout.txt 2>&1
code=$?
check test "$code" -eq 1
check grep -qF "unknown Chunk ZZZZ" stdout.txt
check grep -qF "Failed to load the game" stdout.txt
check bash -c '! grep -q "Entering main loop" stdout.txt'

echo "$passed passed, $failed failed"
test "$failed" -eq 0
