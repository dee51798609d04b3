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
trap 'kill "$radio_server" 2>/dev/null || true; rm -f "$listening"' EXIT
for _ in $(seq 50); do [ -s "$listening" ] && break; sleep 0.1; done
[ -s "$listening" ] || echo "The demo stream server did not start; the internet radio will be silent." >&2
../bin/wavory-sim "$@"
