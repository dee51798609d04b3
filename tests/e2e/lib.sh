# Shared by the whole-system scenarios: a private copy of the build's simulator directory and
# a runner for wavory-sim scripts. Sourced, not run.
set -euo pipefail
BUILD_DIR="${WAVORY_BUILD_DIR:?WAVORY_BUILD_DIR is not set}"
SOURCE_DIR="${WAVORY_SOURCE_DIR:?WAVORY_SOURCE_DIR is not set}"
SIM="$BUILD_DIR/bin/wavory-sim"
SCENARIOS="$SOURCE_DIR/tests/e2e/scenarios"
# WAVORY_E2E_WINE=1: the Windows build's stand-in and package under Wine (cmake/win32/tests.cmake),
# each run within the Wine time limit.
WINE_RUN=()
EXE=""
if [ -n "${WAVORY_E2E_WINE:-}" ]; then
    SIM="$BUILD_DIR/bin/wavory-sim.exe"
    WINE_RUN=(sh "$SOURCE_DIR/cmake/win32/wine-run.sh")
    EXE=".exe"
fi

# run_tool NAME ARGS...: runs a test helper of the build (build/tests/NAME) and prints what it
# says with Unix line ends; its exit status is the helper's.
run_tool() {
    local tool="$BUILD_DIR/tests/$1$EXE"
    shift
    "${WINE_RUN[@]}" "$tool" "$@" | tr -d '\r'
}

# Copies build/sim into a fresh folder and prints its path. What a run of the radio writes
# there (settings, station list, logs) is put back as the build made it, so a demo run before
# the tests changes nothing.
make_sim_dir() {
    local dir
    dir="$(mktemp -d /tmp/wavory-e2e.XXXXXX)"
    [ -z "${WAVORY_E2E_WINE:-}" ] || make_wine_sim
    cp -a "$BUILD_DIR/sim/." "$dir/"
    rm -f "$dir/wavory.log" "$dir/wavoryplayer.txt"
    cp -a "$SOURCE_DIR/data/sim/." "$BUILD_DIR/sim-defaults/." "$dir/"
    echo "$dir"
}

# The Windows build's simulator directory, as the Linux build makes build/sim: the package in
# its plugins folder, the demo discs (made once) and the settings that name them.
make_wine_sim() {
    local defaults="$BUILD_DIR/sim-defaults/plugins/wavory_files/wavory.ini"
    mkdir -p "$BUILD_DIR/sim/plugins"
    if [ ! -f "$defaults" ]; then
        bash "$SOURCE_DIR/tools/make_demo_media.sh" "$BUILD_DIR/sim" >/dev/null
        # The radio on Windows names files by Windows paths: Wine's drive Z: is the root.
        sed -i -E '/^(Directory|PlaylistFile) = \//{s|/|\\|g; s| = \\| = Z:\\|}' \
            "$BUILD_DIR/sim/plugins/wavory_files/wavory.ini"
        sed -i -E '/^\//{s|/|\\|g; s|^|Z:|}' "$BUILD_DIR"/sim/demo_media/disc3/*.m3u
        mkdir -p "$(dirname "$defaults")"
        cp "$BUILD_DIR/sim/plugins/wavory_files/wavory.ini" "$defaults"
    fi
    cp -a "$BUILD_DIR/package/." "$BUILD_DIR/sim/plugins/"
}

# run_scenario DIR SCRIPT [wavory-sim options...]: runs the script in DIR, prints what it says,
# returns its exit status.
run_scenario() {
    local dir="$1" script="$2"
    shift 2
    (cd "$dir" && "${WINE_RUN[@]}" "$SIM" "$@" --script "$script")
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# start_stream_server WORK [stream_server.py options...]: starts the test radio on a free port
# of 127.0.0.1 in the background; sets `server` to its process id and `base` to its address.
start_stream_server() {
    local work="$1"
    shift
    python3 "$SOURCE_DIR/tools/stream_server.py" --port 0 --port-file "$work/port" "$@" &
    server=$!
    for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
    base="http://127.0.0.1:$(cat "$work/port")"
}

# sim_and_work_dirs NAME: sets `dir` (a copy of the simulator directory), `files` (its plugin
# files), `work` (a scratch folder) and a trap that at exit ends `server` and the script's
# background jobs and removes both folders (kept when KEEP is set).
sim_and_work_dirs() {
    dir="$(make_sim_dir)"
    files="$dir/plugins/wavory_files"
    work="$(mktemp -d "/tmp/wavory-$1.XXXXXX")"
    server=""
    trap 'for job in $server $(jobs -p); do kill "$job" 2>/dev/null || true; done
          [ -n "${KEEP:-}" ] || rm -rf "$dir" "$work"' EXIT
}
