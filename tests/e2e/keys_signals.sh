#!/usr/bin/env bash
# The stand-in's keys and its end: presses made in a row all reach the radio (one per tick),
# escape sequences of the terminal (Insert, Delete) are no keys, and SIGINT or SIGTERM end the
# run the normal way (the plugin's end, settings saved).
source "$(dirname "$0")/lib.sh"
dir="$(make_sim_dir)"
trap 'rm -rf "$dir"' EXIT

playing() {
    for _ in $(seq 300); do grep -q "Playing..." "$dir/wavory.log" 2>/dev/null && return 0; sleep 0.05; done
    return 1
}

# Two key commands in a row: both presses count.
cat > "$dir/keys.txt" <<'SCRIPT'
load-map
expect-row-match 1 "^CD 1   1/  3 .*" within 20000
key Num6
key Num6
expect-row-match 1 "^CD 1   3/  3 .*" within 5000
quit
SCRIPT
run_scenario "$dir" "$dir/keys.txt" || fail "two presses in a row did not both arrive"

# Interactive: Insert and Delete, then "66" typed at once, then q.
rm -f "$dir/wavory.log"
(
    playing || exit 0
    printf '\033[2~\033[3~'
    sleep 0.5
    printf '66'
    sleep 1.5
    printf 'q'
) | (cd "$dir" && "$SIM" > "$dir/interactive.out" 2>&1) || fail "interactive run failed"
presses="$(grep -o "Key no\. [A-Za-z0-9]*" "$dir/wavory.log" | tr '\n' ' ')"
[ "$presses" = "Key no. Num6 Key no. Num6 " ] || fail "typed keys arrived as: $presses"

# SIGINT and SIGTERM: the plugin ends and saves its settings.
printf 'load-map\nwait 600000\n' > "$dir/long.txt"
for signal in INT TERM; do
    rm -f "$dir/wavory.log"
    touch "$dir/started"
    sleep 1.1  # file times in whole seconds on some file systems
    (cd "$dir" && exec "$SIM" --script "$dir/long.txt") > "$dir/sim.out" 2>&1 &
    sim=$!
    playing || fail "SIG$signal: the radio did not start"
    kill -s "$signal" "$sim"
    status=0
    wait "$sim" || status=$?
    [ "$status" -ge 128 ] || fail "SIG$signal: exit status $status"
    grep -q "Saving settings" "$dir/wavory.log" || fail "SIG$signal: the plugin did not end"
    [ "$dir/plugins/wavory_files/wavory.ini" -nt "$dir/started" ] || fail "SIG$signal: no settings saved"
done
echo "keys and signals ok"
