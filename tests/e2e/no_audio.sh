#!/usr/bin/env bash
# The radio with no sound output at all (no PulseAudio server): the display says so instead of
# a running time, the plugin's log says it once, and the player's log stays small.
source "$(dirname "$0")/lib.sh"

dir="$(make_sim_dir)"
trap 'rm -rf "$dir"' EXIT

cat > "$dir/no_audio.txt" <<'SCRIPT'
load-map
expect-row 1 "NO AUDIO OUTPUT" within 15000
wait 3000
expect-row 1 "NO AUDIO OUTPUT"
expect-var 45 0
key Num6
wait 3000
expect-row 1 "NO AUDIO OUTPUT"
quit
SCRIPT
# Only the sound server is tried: a machine with a sound card of its own has no ALSA fallback here.
(export PULSE_SERVER="unix:$dir/no-server" WAVORY_PLAYER_VLC_ARGS="--aout=pulse" && run_scenario "$dir" "$dir/no_audio.txt") || fail "no-audio scenario"
[ "$(grep -c "No audio output" "$dir/wavory.log")" = 1 ] || fail "expected one word of it: $(grep -i audio "$dir/wavory.log")"
size="$(stat -c %s "$dir/wavoryplayer.txt")"
[ "$size" -lt 20000 ] || fail "the player's log grew to $size bytes"
echo "PASS"
