#!/usr/bin/env bash
# The AUX mode with real sound: a tone played into the null sink "aux" is captured from its
# monitor by the radio and heard on the radio's own sink.
source "$(dirname "$0")/lib.sh"
pactl info >/dev/null 2>&1 || fail "needs the PulseAudio server of scripts/with-audio.sh"

dir="$(make_sim_dir)"
work="$(mktemp -d /tmp/wavory-aux.XXXXXX)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$dir" "$work"' EXIT
cat > "$dir/plugins/wavory_files/wavory.ini" <<'INI'
[Generic]
AUX = 1
AUXDevice = aux.monitor
StartupMode = 0
INI
sox -n -r 44100 -c 2 "$work/tone.wav" synth 14 sine 660
paplay -d aux "$work/tone.wav" &
timeout 9 parec -d radio.monitor --format=s16le --rate=44100 --channels=2 --latency-msec=50 > "$work/heard.raw" &
recorder=$!
run_scenario "$dir" "$SCENARIOS/aux_capture.txt"
wait "$recorder" || true
read -r seconds frequency < <(python3 "$(dirname "$0")/tone.py" "$work/heard.raw")
echo "heard ${seconds}s of tone at ${frequency} Hz"
awk -v s="$seconds" 'BEGIN { exit !(s >= 1.0) }' || fail "the capture was not heard"
awk -v f="$frequency" 'BEGIN { exit !(f > 640 && f < 680) }' || fail "heard $frequency Hz instead of 660 Hz"

# Without a device the mode shows "AUX" and plays nothing.
sed -i '/^AUXDevice/d' "$dir/plugins/wavory_files/wavory.ini"
cat > "$work/silent.txt" <<'SCRIPT'
load-map
wait 300
key F3
wait 300
key F3
expect-row 1 "AUX" within 2000
wait 1500
expect-var 45 0
quit
SCRIPT
run_scenario "$dir" "$work/silent.txt"

# With AUX disabled, F3 / SRC never reaches it.
sed -i 's/^AUX = 1/AUX = 0/' "$dir/plugins/wavory_files/wavory.ini"
cat > "$work/disabled.txt" <<'SCRIPT'
load-map
wait 300
key F3
expect-row-match 1 "P[0-9]{3}.*" within 1000
key F3
expect-row-match 1 "EMPTY.*|CD.*" within 1000
key F3
expect-row-match 1 "P[0-9]{3}.*" within 1000
quit
SCRIPT
run_scenario "$dir" "$work/disabled.txt"
