#!/usr/bin/env bash
# The program starts in an empty folder, writes its console log and exits cleanly.
set -euo pipefail
exe="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$exe" "$dir/kovla"
cd "$dir"
./kovla -output log.txt > stdout.txt
grep -q "KOVLA Core engine started." log.txt
grep -q "KOVLA Core engine started." stdout.txt
grep -q "Total memory used = " stdout.txt
echo "1 passed, 0 failed"
