#!/usr/bin/env bash
# A simulator directory whose path holds a character outside the Basic Multilingual Plane, a
# byte that is not UTF-8 and more than 260 characters, with the plugin library reached through
# a symbolic link: the plugin loads, finds its descriptor, runs and saves its settings there.
source "$(dirname "$0")/lib.sh"

base="$(mktemp -d /tmp/wavory-e2e.XXXXXX)"
trap 'rm -rf "$base"' EXIT
long="$(printf 'a%.0s' $(seq 1 120))"
dir="$base/bus $(printf '\xf0\x9f\x9a\x8c') caf$(printf '\xe9')/$long/$long"
mkdir -p "$dir"
cp -a "$BUILD_DIR/sim/." "$dir/"
[ "${#dir}" -gt 260 ] || fail "test path too short"
mkdir -p "$base/lib"
mv "$dir/plugins/wavory.so" "$base/lib/libwavory-build.so"
ln -s "$base/lib/libwavory-build.so" "$dir/plugins/wavory.so"

cat > "$dir/names.txt" <<'SCRIPT'
wait 300
expect-log ".opl file OK"
load-map
wait 500
expect-log "Game started, activating radio"
quit
SCRIPT
output="$(run_scenario "$dir" "$dir/names.txt" 2>&1)" || fail "the plugin did not run: $output"
! echo "$output" | grep -q "corrupted" || fail "descriptor refused: $output"
grep -aq "OMSI main directory: .*bus $(printf '\xf0\x9f\x9a\x8c') caf$(printf '\xef\xbf\xbd')/$long/$long" "$dir/wavory.log" \
    || fail "main directory not logged whole: $(grep -a 'main directory' "$dir/wavory.log")"
[ -f "$dir/plugins/wavory_files/wavory.ini" ] || fail "settings not saved"
