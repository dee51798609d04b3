#!/usr/bin/env bash
# The radio core in the Windows stand-in under Wine: wavory.dll loaded from a simulator folder
# laid out like the package, with the radio tests' player in place of the real one, so no sound
# is needed. Menu, version and volume screens, a panel without OpenGL, settings kept across
# runs, read-only settings, the settings page worked from the stand-in, and a radio whose
# player cannot start.
set -euo pipefail
BUILD_DIR="${WAVORY_BUILD_DIR:?}"
SOURCE_DIR="${WAVORY_SOURCE_DIR:?}"
RUN="sh $SOURCE_DIR/cmake/win32/wine-run.sh"
export WAVORY_WINE_TIMEOUT=90  # each scenario; the wine server ends with a scenario that hangs
SIM="$BUILD_DIR/bin/wavory-sim.exe"

dir="$(mktemp -d /tmp/wavory-win32.XXXXXX)"
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
mkdir -p "$dir/plugins"
cp -a "$BUILD_DIR/package/." "$dir/plugins/"
cp "$SOURCE_DIR/data/sim/options.cfg" "$dir/"
player="$dir/plugins/wavory_files/player/wavoryplayer.exe"
cp "$BUILD_DIR/bin/test_player.exe" "$player"

fail() {
    echo "FAIL: $*" >&2
    [ -f "$dir/wavory.log" ] && tail -20 "$dir/wavory.log" >&2
    exit 1
}
run_scenario() { (cd "$dir" && $RUN "$SIM" --script "$1") || fail "scenario $1"; }

# The menu scenario leaves the menu for the CD changer, the first mode, as in the demo folder.
ini="$dir/plugins/wavory_files/wavory.ini"
printf '[Generic]\r\nStartupMode = 0\r\n' > "$ini"
run_scenario "$SOURCE_DIR/tests/e2e/scenarios/radio_menu.txt"

# Wine's null driver has no OpenGL: the panel says so once and makes no drawing objects, which
# would fail on every frame.
grep -q "No OpenGL context can be made: the panel window is not drawn" "$dir/wavory.log" ||
    fail "the panel did not report that it cannot draw"
! grep -q "Failed to activate" "$dir/wavory.log" || fail "the panel drew without a context"

# Settings survive a start and a stop: unknown sections and keys included.
printf '[Generic]\r\nIntroTime = 12\r\nSomethingNew = kept\r\n\r\n[Elsewhere]\r\nKey = Value\r\n' > "$ini"
printf 'load-map\nwait 300\nquit\n' > "$dir/short.txt"
run_scenario short.txt
grep -q "^SomethingNew = kept" "$ini" || fail "an unknown key was lost: $(cat "$ini")"
grep -q "^\[Elsewhere\]" "$ini" || fail "an unknown section was lost"
before="$(md5sum < "$ini")"
run_scenario short.txt
[ "$before" = "$(md5sum < "$ini")" ] || fail "a second start and stop changed the settings"

# A read-only settings file is not written.
chmod a-w "$ini"
cp "$ini" "$dir/before.ini"
printf 'load-map\nkey Num2\nwait 300\nquit\nexpect-log "Warning: settings file is marked as read-only. Settings will not be saved."\n' > "$dir/ro.txt"
run_scenario ro.txt
cmp -s "$ini" "$dir/before.ini" || fail "the read-only settings file was written"
chmod u+w "$ini"

# The stand-in reaches the settings page that the plugin put into its options dialog, works its
# controls and prints its tabs: both see the one dialog model of the process.
printf '[Generic]\r\nStartupMode = 0\r\n' > "$ini"
sed -e "s|@SHOTS@|$dir|g" "$SOURCE_DIR/tests/e2e/scenarios/dialog_shots.txt" > "$dir/shots.txt"
run_scenario shots.txt
for tab in cdc internet_radio other; do
    [ -s "$dir/$tab.png" ] || fail "no picture of the settings page's $tab tab"
done

# A script named like a device ("aux.txt" is the AUX port on Windows) is refused at once, not
# read until the time limit.
printf 'load-map\nquit\n' > "$dir/aux.txt"
status=0
(cd "$dir" && WAVORY_WINE_TIMEOUT=30 $RUN "$SIM" --script aux.txt 2> "$dir/device.err") || status=$?
[ "$status" = 2 ] && grep -q "cannot read script aux.txt" "$dir/device.err" ||
    fail "a script named aux.txt ended with $status: $(cat "$dir/device.err")"

# Without its player the radio says so and takes no keys.
rm "$player"
cat > "$dir/noplayer.txt" <<'SCRIPT'
load-map
expect-row 1 "BACKEND ERROR" within 2000
key F2
wait 300
expect-row 0 ""
expect-row 1 "BACKEND ERROR"
quit
SCRIPT
run_scenario noplayer.txt
echo "radio core under Wine: all scenarios held"
