#!/usr/bin/env bash
# The settings page in the stand-in's options dialog (and in its own window without the
# simulator): what it shows, what OK and Cancel do to the settings written at the end, the disc
# limit, the AUX controls, a read-only file, and pictures of the three tabs compared with a
# stored reference. Needs a display; starts Xvfb itself when there is none.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAVORY_UNDER_XVFB:-}" ]; then
    export WAVORY_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"

dir="$(make_sim_dir)"
trap '[ -n "${KEEP:-}" ] || rm -rf "$dir"' EXIT
ini="$dir/plugins/wavory_files/wavory.ini"
demo_ini="$dir/demo.ini"
cp "$ini" "$demo_ini"

# ini_value SECTION KEY: the value as the settings file holds it.
ini_value() {
    awk -v section="[$1]" -v key="$2" '
        /^\[/ { inside = ($0 == section) }
        inside && index($0, key " = ") == 1 { print substr($0, length(key) + 4) }' "$ini"
}
expect_value() {  # expect_value SECTION KEY VALUE
    local seen
    seen="$(ini_value "$1" "$2")"
    [ "$seen" = "$3" ] || fail "[$1] $2 is \"$seen\", expected \"$3\""
}
# scenario NAME [SED-EXPRESSION] [wavory-sim options]: runs a scenario file with its place-holders filled.
scenario() {
    local name="$1" substitute="${2:-}"
    shift 2 || shift $#
    sed -e "$substitute" "$SCENARIOS/$name.txt" > "$dir/$name.txt"
    run_scenario "$dir" "$dir/$name.txt" "$@"
}
# must_fail SCRIPT-TEXT MESSAGE [options]: the script fails at a command with MESSAGE.
must_fail() {
    local text="$1" message="$2"
    shift 2
    printf '%s\n' "$text" > "$dir/failing.txt"
    if run_scenario "$dir" "$dir/failing.txt" "$@" 2> "$dir/failing.err"; then
        fail "a script that should have failed held: $text"
    fi
    grep -qF -- "$message" "$dir/failing.err" || fail "expected \"$message\", got: $(cat "$dir/failing.err")"
}
reset_ini() {
    cp "$demo_ini" "$ini"
    chmod u+w "$ini"
}

# Stepping stores the disc left, Apply stores the rest; the file holds exactly that.
reset_ini
sed -i 's/^IntroTime = .*/IntroTime = 12/' "$ini"
disc2="$(ini_value CD02 Directory)"
scenario dialog_edits "s|@DISC2@|$disc2|"
expect_value CD02 Directory "/edited/two"
expect_value CD02 UseType 2
expect_value CD02 CDDADriveLetter 69
expect_value CD02 IncludeSubDirectories 1
expect_value Generic IntroTime 10
expect_value Generic VolumeRangeType 2
expect_value Generic PanelAttach 1
expect_value Generic StartupMode 0
expect_value InternetRadio IgnoreLowQualityNewStations 1
expect_value CD01 Directory "$(grep -A3 '^\[CD01\]' "$demo_ini" | sed -n 's/^Directory = //p')"

# Cancel: the file is what a run without the dialog leaves.
reset_ini
printf 'wait 200\nquit\n' > "$dir/plain.txt"
run_scenario "$dir" "$dir/plain.txt"
cp "$ini" "$dir/plain.ini"
reset_ini
scenario dialog_cancel ""
cmp -s "$ini" "$dir/plain.ini" || fail "Cancel changed the settings: $(diff "$dir/plain.ini" "$ini")"

# The disc limit.
reset_ini
for n in $(seq 4 98); do printf '\n[CD%02d]\nUseType = 1\nDirectory = /d%d\n' "$n" "$n" >> "$ini"; done
scenario dialog_limit ""
[ "$(grep -c '^\[CD[0-9][0-9]\]' "$ini")" = 99 ] || fail "expected 99 discs in the file"

# AUX switched off: its controls are hidden and AUX is no start-up mode.
reset_ini
must_fail $'open-options\noptions-page "Wavory options"\ncontrol-set 1001 "Other"\ncontrol-click 1037' \
    "control 1037 is hidden"
must_fail $'open-options\noptions-page "Wavory options"\ncontrol-set 1026 "AUX"' 'has no entry "AUX"'
# Switched on: it is; a stored device that is gone stays stored.
reset_ini
sed -i 's/^\[Generic\]$/[Generic]\nAUX = 1\nAUXDevice = gone.device/' "$ini"
scenario dialog_aux ""
expect_value Generic AUXDevice "gone.device"
expect_value Generic StartupMode 2
if pactl info >/dev/null 2>&1; then
    # With capture devices: the one chosen is stored by its name.
    reset_ini
    sed -i 's/^\[Generic\]$/[Generic]\nAUX = 1\nAUXDevice = gone.device/' "$ini"
    printf '%s\n' 'open-options' 'options-page "Wavory options"' 'control-set 1001 "Other"' \
        "control-set 1028 \"$(pactl list sources | sed -n 's/^\s*Description: //p' | sort | head -1)\"" \
        'options-ok' 'quit' > "$dir/choose.txt"
    run_scenario "$dir" "$dir/choose.txt"
    pactl list short sources | cut -f2 | grep -qxF "$(ini_value Generic AUXDevice)" ||
        fail "the chosen device is not stored by its name: $(ini_value Generic AUXDevice)"
fi

# A read-only settings file: the page shows its message, OK writes nothing.
reset_ini
chmod a-w "$ini"
cp "$ini" "$dir/before.ini"
printf '%s\n' 'open-options' 'options-page "Wavory options"' \
    'expect-control 1056 "If you see this message, that means your settings file is marked as read-only."' \
    'options-ok' 'quit' > "$dir/readonly.txt"
run_scenario "$dir" "$dir/readonly.txt"
must_fail $'open-options\noptions-page "Wavory options"\ncontrol-set 1001 "Other"' "control 1001 is hidden"
cmp -s "$ini" "$dir/before.ini" || fail "the read-only settings file was written"
chmod u+w "$ini"

# Without the simulator: the page in its own window; closing it stores what it shows.
reset_ini
scenario dialog_no_host "" --no-host
expect_value Generic IntroTime 15
must_fail 'open-options' "there is no options dialog without the simulator" --no-host

# Pictures of the three tabs, kept in the build tree; the "Other" tab against its reference.
reset_ini
shots="$BUILD_DIR/dialog-shots"
mkdir -p "$shots"
scenario dialog_shots "s|@SHOTS@|$shots|"
for tab in cdc internet_radio other; do [ -s "$shots/$tab.png" ] || fail "no picture of $tab"; done
python3 "$SOURCE_DIR/tests/e2e/png_diff.py" "$shots/other.png" "$SOURCE_DIR/tests/e2e/reference/dialog_other.png" 0.02 ||
    fail "the Other tab does not look like its reference"

# "Edit" and "Edit radio stations" open the files in the desktop's application for them: here a
# stand-in editor that notes what it was given.
reset_ini
mkdir -p "$dir/xdg/data/applications" "$dir/xdg/config"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' "$dir/edited.txt" > "$dir/xdg/editor.sh"
chmod +x "$dir/xdg/editor.sh"
printf '[Desktop Entry]\nType=Application\nName=Test editor\nExec=%s %%f\nMimeType=text/plain;audio/x-mpegurl;\n' \
    "$dir/xdg/editor.sh" > "$dir/xdg/data/applications/wavory-test-editor.desktop"
printf '[Default Applications]\naudio/x-mpegurl=wavory-test-editor.desktop\ntext/plain=wavory-test-editor.desktop\n' \
    > "$dir/xdg/config/mimeapps.list"
printf '%s\n' 'open-options' 'options-page "Wavory options"' 'control-set 1006 3' 'control-click 1057' \
    'control-set 1001 "Internet radio"' 'control-click 1014' 'wait 500' 'quit' > "$dir/edit.txt"
XDG_DATA_HOME="$dir/xdg/data" XDG_CONFIG_HOME="$dir/xdg/config" run_scenario "$dir" "$dir/edit.txt"
for _ in $(seq 50); do [ "$(wc -l < "$dir/edited.txt" 2>/dev/null || echo 0)" -ge 2 ] && break; sleep 0.1; done
grep -qxF "$(ini_value CD03 PlaylistFile)" "$dir/edited.txt" || fail "the playlist was not opened: $(cat "$dir/edited.txt" 2>/dev/null)"
grep -qxF "$dir/plugins/wavory_files/radiostations.m3u" "$dir/edited.txt" || fail "the station list was not opened"

# A disc made in the dialog plays after the next disc change (needs the sound server).
if pactl info >/dev/null 2>&1; then
    reset_ini
    mkdir -p "$dir/new_disc"
    cp "$dir/demo_media/disc2/01 Ring Road.mp3" "$dir/demo_media/disc2/02 Express Lane.mp3" "$dir/new_disc/"
    scenario dialog_new_disc "s|@DISC_DIR@|$dir/new_disc|"
    expect_value CD04 Directory "$dir/new_disc"
    expect_value CD04 UseType 1
else
    echo "SKIP: the new disc is not played: no PulseAudio server (run under scripts/with-audio.sh)"
fi
echo "settings dialog scenarios passed"
