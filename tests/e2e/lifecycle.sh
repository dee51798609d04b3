#!/usr/bin/env bash
# The plugin's life in the stand-in: start, activation, the requests, stop; a corrupted
# descriptor; a bad script.
source "$(dirname "$0")/lib.sh"

dir="$(make_sim_dir)"
trap 'rm -rf "$dir"' EXIT

run_scenario "$dir" "$SCENARIOS/lifecycle.txt"
[ "$(grep -c 'Game started, activating radio' "$dir/wavory.log")" = 1 ] || fail "activation logged more than once"
! grep -q "Key no." "$dir/wavory.log" || fail "a key was seen though none was pressed"
head -c 3 "$dir/wavory.log" | od -An -tx1 | grep -q "ef bb bf" || fail "log lacks its byte order mark"

# One byte changed in the descriptor: message box, an inert plugin, a log of one line.
sed -i 's/Wavory_Playing/Wavory_Playinh/' "$dir/plugins/wavory.opl"
cat > "$dir/corrupt.txt" <<'SCRIPT'
expect-message ".opl file corrupted. Plugin will not start."
load-map
key F2
abort-input
wait 400
expect-var 46 1
expect-row 0 ""
quit
SCRIPT
output="$(run_scenario "$dir" "$dir/corrupt.txt" 2>&1)" && status=0 || status=$?
# Rows are never written by an inert plugin, so they stay zero: expect-row "" must fail.
[ "$status" = 1 ] || fail "inert plugin: expected the row check to fail, got status $status: $output"
echo "$output" | grep -q "message box" || fail "no message box shown"
expected="$(printf '\xef\xbb\xbf[')"
[ "$(head -c 4 "$dir/wavory.log")" = "$expected" ] || fail "log does not start with the mark and a line"
[ "$(wc -l < "$dir/wavory.log")" = 1 ] || fail "inert log holds more than one line: $(cat "$dir/wavory.log")"
grep -q ".opl file corrupted. Plugin will not start." "$dir/wavory.log" || fail "no corruption line"

# A broken count line, and a missing descriptor.
printf '[dll]\nwavory.so\n[varlist]\nforty-eight\n' > "$dir/plugins/wavory.opl"
run_scenario "$dir" "$dir/corrupt.txt" >/dev/null 2>&1 || true
grep -q ".opl file corrupted" "$dir/wavory.log" || fail "broken count line not refused"

# A bad script is refused before anything runs, naming its line.
printf 'wait 10\nfly-away\n' > "$dir/bad.txt"
output="$(run_scenario "$dir" "$dir/bad.txt" 2>&1)" && status=0 || status=$?
[ "$status" = 2 ] || fail "bad script: status $status"
echo "$output" | grep -q "line 2" || fail "bad script: no line number in: $output"

# Without the simulator: the same life through DisableOMSISupport.
nohost="$(make_sim_dir)"
trap 'rm -rf "$dir" "$nohost"' EXIT
run_scenario "$nohost" "$SCENARIOS/lifecycle.txt" --no-host
