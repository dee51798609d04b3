#!/usr/bin/env bash
# The CD changer on the demo discs with real audio: the keypad scenario with the recorded tones
# in their order, and a pause that is silent. Runs under scripts/with-audio.sh.
source "$(dirname "$0")/lib.sh"
command -v parec >/dev/null || fail "parec not found"
pactl info >/dev/null 2>&1 || { echo "SKIP: no PulseAudio server (run under scripts/with-audio.sh)"; exit 0; }

dir="$(make_sim_dir)"
recorder=""
trap '[ -n "$recorder" ] && kill "$recorder" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$dir"' EXIT
# AUX on (without a device) gives the changer a mode to leave for.
sed -i 's/^\[Generic\]$/[Generic]\nAUX = 1/' "$dir/plugins/wavory_files/wavory.ini"

record() {  # record FILE: records the radio sink in the background
    parec -d radio.monitor --format=s16le --rate=44100 --channels=2 --latency-msec=50 "$1" &
    recorder=$!
    sleep 0.3
}
stop_recording() {
    sleep 0.5
    kill "$recorder" 2>/dev/null || true
    wait "$recorder" 2>/dev/null || true
    recorder=""
}
# analyse FILE tones|windows: the tones heard in order, one "HZ SECONDS" line per stretch of
# one tone; or one letter per quarter second: S silent, T a tone, ? a tone changing within it.
analyse() {
    if [ "$2" = windows ]; then
        python3 "$(dirname "$0")/tone_sequence.py" "$1" --windows
    else
        python3 "$(dirname "$0")/tone_sequence.py" "$1"
    fi
}

record "$dir/demo.raw"
run_scenario "$dir" "$SCENARIOS/cdc_demo.txt" || fail "demo scenario"
stop_recording
heard="$(analyse "$dir/demo.raw" tones | awk '{print $1}' | uniq | tr '\n' ' ')"
echo "tones heard: $heard"
# Disc 1 track 1, track 2, disc 3 track 1 (before and after leaving), track 2, then disc 1.
echo " $heard" | grep -Eq " 440 660 1000 (1000 )?1200 (1000 1200 )?440 ?$" ||
    fail "unexpected tone order: $heard"
grep -q "Checking file://.*Missing%20Track.flac : NOT OK" "$dir/wavory.log" ||
    fail "the playlist's missing entry was not checked and dropped"

pause="$(make_sim_dir)"
trap '[ -n "$recorder" ] && kill "$recorder" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$dir" "$pause"' EXIT
record "$pause/pause.raw"
run_scenario "$pause" "$SCENARIOS/cdc_pause.txt" || fail "pause scenario"
stop_recording
windows="$(analyse "$pause/pause.raw" windows)"
echo "quarter seconds around a 3-second pause: $windows"
echo "$windows" | grep -Eq "T{4,}.*S{8,}.*T{4,}" || fail "no tone, silence, tone around the pause"

seek_end="$(make_sim_dir)"
trap '[ -n "$recorder" ] && kill "$recorder" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$dir" "$pause" "$seek_end"' EXIT
run_scenario "$seek_end" "$SCENARIOS/cdc_seek_end.txt" || fail "winding through the end of the last disc"
