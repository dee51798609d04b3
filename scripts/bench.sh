#!/usr/bin/env bash
# Builds and runs every benchmark (tests/bench/bench_*.cpp) under the private PulseAudio
# server; extra arguments go to each benchmark program (e.g. --benchmark_repetitions=3).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
for bench in build/bench/bench_*; do
    echo "== $(basename "$bench")"
    scripts/with-audio.sh xvfb-run -a -s "-screen 0 1280x1024x24" "$bench" "$@"
done
