#!/usr/bin/env bash
# Without a game data file the program says so and exits with code 1.
set -uo pipefail
exe="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$exe" "$dir/kovla"
cd "$dir"
passed=0
failed=0
check() {
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $*"; fi
}

# No data.win beside the program.
timeout 60 ./kovla -output log.txt > stdout.txt 2>&1
code=$?
check test "$code" -eq 1
check grep -qF "Unable to find game!!: $dir/data.win" stdout.txt
check grep -qF "Unable to find game!!: $dir/data.win" log.txt

# A -game file that cannot be read.
timeout 60 ./kovla -game "missing game.win" > stdout.txt 2>&1
code=$?
check test "$code" -eq 1
check grep -qF "FAILED to load File $dir/missing game.win" stdout.txt
check grep -qF "Unable to find game!!: $dir/missing game.win" stdout.txt

# Headless: exit code 1 without a message.
timeout 60 ./kovla -headless > stdout.txt 2>&1
code=$?
check test "$code" -eq 1
check bash -c '! grep -q "Unable to find game" stdout.txt'

echo "$passed passed, $failed failed"
test "$failed" -eq 0
