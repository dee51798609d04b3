# Shared by the whole-system scenarios: a private copy of the build's simulator directory and
# a runner for wavory-sim scripts. Sourced, not run.
set -euo pipefail
BUILD_DIR="${WAVORY_BUILD_DIR:?WAVORY_BUILD_DIR is not set}"
SOURCE_DIR="${WAVORY_SOURCE_DIR:?WAVORY_SOURCE_DIR is not set}"
SIM="$BUILD_DIR/bin/wavory-sim"
SCENARIOS="$SOURCE_DIR/tests/e2e/scenarios"

# Copies build/sim into a fresh folder and prints its path. What a run of the radio writes
# there (settings, station list, logs) is put back as the build made it, so a demo run before
# the tests changes nothing.
make_sim_dir() {
    local dir
    dir="$(mktemp -d /tmp/wavory-e2e.XXXXXX)"
    cp -a "$BUILD_DIR/sim/." "$dir/"
    rm -f "$dir/wavory.log" "$dir/wavoryplayer.txt"
    cp -a "$SOURCE_DIR/data/sim/." "$BUILD_DIR/sim-defaults/." "$dir/"
    echo "$dir"
}

# run_scenario DIR SCRIPT [wavory-sim options...]: runs the script in DIR, prints what it says,
# returns its exit status.
run_scenario() {
    local dir="$1" script="$2"
    shift 2
    (cd "$dir" && "$SIM" "$@" --script "$script")
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
