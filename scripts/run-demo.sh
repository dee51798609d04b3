#!/usr/bin/env bash
# Runs the radio in the simulator stand-in on the demo directory. Packages are installed only
# when some are missing (WAVORY_SKIP_INSTALL=1 skips the check), and only what the demo needs
# is built, with JOBS parallel jobs (all cores by default). Arguments go to wavory-sim.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${WAVORY_SKIP_INSTALL:-0}" = 1 ] || scripts/install-deps.sh --if-missing
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "${JOBS:-$(nproc)}" \
    --target wavory wavoryplayer wavory-sim wavory_data
cd build/sim
# The demo's internet radio: a stream server on 127.0.0.1:18000 for the station list and for
# the page behind station 0, stopped when the stand-in ends.
# The radio looks for station 0 as it starts, so the server must listen first (at most 5 s).
listening="$(mktemp -u /tmp/wavory-demo-radio.XXXXXX)"
python3 ../../tools/stream_server.py --port 18000 --port-file "$listening" &
radio_server=$!
aux_module=""
aux_player=""
finish() {
    kill "$radio_server" 2>/dev/null || true
    rm -f "$listening"
    if [ -n "$aux_player" ]; then
        # The tone's loop ends with the tone it plays.
        pkill -P "$aux_player" paplay 2>/dev/null || true
        kill "$aux_player" 2>/dev/null || true
    fi
    if [ -n "$aux_module" ]; then pactl unload-module "$aux_module" 2>/dev/null || true; fi
}
trap finish EXIT
for _ in $(seq 50); do [ -s "$listening" ] && break; sleep 0.1; done
[ -s "$listening" ] || echo "The demo stream server did not start; the internet radio will be silent." >&2

# The demo's AUX source: a null sink "wavory_demo_aux" in the sound server (removed on exit
# when this run added it) with a tone playing into it; the demo's settings capture its
# monitor, so F3 / SRC reaches an AUX mode that is heard.
if pactl info >/dev/null 2>&1; then
    if ! pactl list short sinks | grep -q $'\twavory_demo_aux\t'; then
        aux_module="$(pactl load-module module-null-sink sink_name=wavory_demo_aux \
            sink_properties=device.description=wavory_demo_aux 2>/dev/null)" || aux_module=""
    fi
    (while paplay -d wavory_demo_aux demo_media/aux_tone.wav 2>/dev/null; do :; done) &
    aux_player=$!
else
    echo "No PulseAudio server answers: the AUX mode will be silent." >&2
fi
../bin/wavory-sim "$@"
