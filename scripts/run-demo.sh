#!/usr/bin/env bash
# Installs, builds and runs the radio in the simulator stand-in on the demo directory.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd build/sim
exec ../bin/wavory-sim "$@"
