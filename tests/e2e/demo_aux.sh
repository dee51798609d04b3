#!/usr/bin/env bash
# The demo reaches a heard AUX mode: scripts/run-demo.sh gives the sound server an AUX source
# with a tone in it, the demo's settings capture it, and the radio plays it on its own sink.
# Runs the demo of the source tree's build/ as a user starts it, with a script for the keys.
source "$(dirname "$0")/lib.sh"
pactl info >/dev/null 2>&1 || fail "needs the PulseAudio server of scripts/with-audio.sh"
[ "$(realpath "$BUILD_DIR")" = "$(realpath "$SOURCE_DIR/build")" ] || {
    echo "the demo runs from $SOURCE_DIR/build only; skipped for $BUILD_DIR"
    exit 0
}

work="$(mktemp -d /tmp/wavory-demo-aux.XXXXXX)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cat > "$work/aux_demo.txt" <<'SCRIPT'
load-map
expect-row-match 1 "CD 1 .*[0-9]:[0-9]{2}" within 10000
key F3
expect-row-match 1 "P[0-9]{3}.*" within 5000
key F3
expect-row 1 "AUX" within 5000
expect-var 45 1 within 5000
wait 5000
quit
SCRIPT
timeout 60 parec -d radio.monitor --format=s16le --rate=44100 --channels=2 --latency-msec=50 \
    > "$work/heard.raw" &
recorder=$!
WAVORY_SKIP_INSTALL=1 JOBS=1 "$SOURCE_DIR/scripts/run-demo.sh" --script "$work/aux_demo.txt" ||
    fail "the demo's AUX mode did not play"
kill "$recorder" 2>/dev/null || true
wait "$recorder" 2>/dev/null || true
read -r seconds frequency < <(python3 "$(dirname "$0")/tone.py" "$work/heard.raw")
echo "heard ${seconds}s of tone at ${frequency} Hz"
awk -v s="$seconds" 'BEGIN { exit !(s >= 1.0) }' || fail "the demo's AUX tone was not heard"
awk -v f="$frequency" 'BEGIN { exit !(f > 470 && f < 520) }' || fail "heard $frequency Hz, not 494 Hz"
pactl list short sinks | grep -q wavory_demo_aux && fail "the demo left its AUX sink behind"
[ -z "$(pactl list short sink-inputs)" ] || fail "the demo left a stream playing"
echo "demo AUX: all held"
