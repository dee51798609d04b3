#!/usr/bin/env bash
# The player is killed 100 times while the radio plays: every time the next tick notices,
# a new player answers, and nothing is left behind (no zombies, no growing descriptors).
# Killing the stand-in itself ends its player through the plugin's mutex.
source "$(dirname "$0")/lib.sh"
dir="$(make_sim_dir)"
trap 'kill -9 $sim 2>/dev/null || true; rm -rf "$dir"' EXIT
rounds="${SOAK_ROUNDS:-100}"

printf 'load-map\nwait 600000\n' > "$dir/long.txt"
(cd "$dir" && exec "$SIM" --script "$dir/long.txt") > "$dir/sim.out" 2>&1 &
sim=$!

players() { pgrep -P "$sim" -f wavoryplayer || true; }
crashes() { grep -c "backend player crashed" "$dir/wavory.log" || true; }
# A restarted player has finished its start once the changer resumes its track; killed before
# that, the start counts as failed for good, which is not what this test is about.
resumes() { grep -c "Changing to track" "$dir/wavory.log" || true; }
fds() { ls "/proc/$sim/fd" | wc -l; }

# Let the start settle: the shared player, and a disc load's private player come and go.
for _ in $(seq 100); do [ "$(players | wc -l)" = 1 ] && break; sleep 0.1; done
sleep 2
[ "$(players | wc -l)" = 1 ] || fail "expected one player, found: $(players)"
fds_before="$(fds)"

# The shared player is the one player left once a disc load's private checking player has
# quit (a restart resumes the disc, which may load it again).
sole_player() {
    for _ in $(seq 200); do
        [ "$(players | wc -l)" = 1 ] && { players; return; }
        sleep 0.05
    done
}

for round in $(seq "$rounds"); do
    old="$(sole_player)"
    [ -n "$old" ] || fail "round $round: no single player to kill: $(players)"
    before="$(crashes)"
    resumed="$(resumes)"
    kill -9 "$old"
    recovered=""
    for _ in $(seq 100); do
        if [ "$(crashes)" -gt "$before" ] && [ "$(resumes)" -gt "$resumed" ] &&
            players | grep -qv "^$old\$"; then
            recovered=1
            break
        fi
        sleep 0.05
    done
    [ -n "$recovered" ] || fail "round $round: no new player after the kill"
done

sole_player >/dev/null
sleep 0.5
zombies="$(ps -o stat= --ppid "$sim" | grep -c '^Z' || true)"
[ "$zombies" = 0 ] || fail "$zombies zombie players"
fds_after="$(fds)"
[ "$fds_after" -le $((fds_before + 2)) ] || fail "open descriptors grew from $fds_before to $fds_after"
echo "recovered $rounds times; descriptors $fds_before -> $fds_after"

# The stand-in dies without a word: its last player must follow within a second or two.
last="$(sole_player)"
kill -9 "$sim"
wait "$sim" 2>/dev/null || true
for _ in $(seq 40); do kill -0 "$last" 2>/dev/null || break; sleep 0.05; done
kill -0 "$last" 2>/dev/null && fail "player $last outlived the stand-in"
echo "the player ended with the stand-in"
