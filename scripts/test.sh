#!/usr/bin/env bash
# Installs, builds and runs every test: unit tests, the real player under a PulseAudio null
# sink, and whole-system scenarios through wavory-sim.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${WAVORY_SKIP_INSTALL:-0}" = 1 ] || scripts/install-deps.sh --if-missing
scripts/build.sh
scripts/with-audio.sh xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir build --output-on-failure --timeout 300 -j2
