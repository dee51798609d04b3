#!/usr/bin/env bash
# Prints the end of each failed test's output from a build directory's last ctest run, so the
# cause of a red run stands at the end of a long log instead of among hundreds of lines.
# Usage: scripts/ctest-failures.sh BUILD_DIR [LINES_PER_TEST]
set -uo pipefail
dir="$1"
lines="${2:-40}"
failed="$dir/Testing/Temporary/LastTestsFailed.log"
log="$dir/Testing/Temporary/LastTest.log"
[ -s "$failed" ] || exit 0
echo "=== failed in $dir:"
cut -d: -f2- "$failed" | sed 's/^/  /'
while IFS= read -r name; do
    echo "--- end of the output of $name:"
    awk -v name="$name" '
        $0 ~ "^[0-9]+/[0-9]+ Testing: " && $3 == name { keep = 1; next }
        keep && index($0, "\"" name "\" end time:") == 1 { keep = 0 }
        keep { print }' "$log" | tail -n "$lines"
done < <(cut -d: -f2- "$failed")
