#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for N seconds.
#   scripts/fuzz.sh [SECONDS] [NAME...]     (default 60 seconds, every tests/fuzz/fuzz_*.cpp)
# Inputs found are kept in build-fuzz/fuzz/corpus/<name>/, crashes in build-fuzz/fuzz/crashes/;
# the seed corpus in tests/fuzz/corpus/<name>/ is only read. Add a crash input there once
# the fault is mended, so the normal test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
if [ $# -gt 0 ]; then
    names=("$@")
else
    names=()
    for source in tests/fuzz/fuzz_*.cpp; do
        name=$(basename "$source" .cpp)
        names+=("${name#fuzz_}")
    done
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWAVORY_FUZZ=ON
cmake --build build-fuzz --target "${names[@]/#/fuzz_}"

status=0
for name in "${names[@]}"; do
    work=build-fuzz/fuzz/corpus/$name
    crashes=build-fuzz/fuzz/crashes/$name/
    mkdir -p "$work" "$crashes"
    echo "== fuzz_$name for ${seconds}s"
    if ! build-fuzz/fuzz/fuzz_"$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$crashes" -print_final_stats=1 "$work" "tests/fuzz/corpus/$name"; then
        echo "fuzz_$name found a failure; inputs in $crashes" >&2
        status=1
    fi
done
exit $status
