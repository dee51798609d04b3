#!/usr/bin/env bash
# Installs, builds and runs the radio in the simulator stand-in on the demo directory.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd build/sim
# The demo's internet radio: a stream server on 127.0.0.1:18000 for the station list and for
# the page behind station 0, stopped when the stand-in ends.
python3 ../../tools/stream_server.py --port 18000 &
radio_server=$!
trap 'kill "$radio_server" 2>/dev/null || true' EXIT
../bin/wavory-sim "$@"
