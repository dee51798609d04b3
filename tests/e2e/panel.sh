#!/usr/bin/env bash
# The panel window in the stand-in: its buttons press the radio's keys, and its saved frames
# show the rows in the display font and the lights, pixel for pixel.
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
source "$(dirname "$0")/lib.sh"
CHECK="${WAVORY_PANEL_SHOT_CHECK:-$BUILD_DIR/tests/panel_shot_check}"
dir="$(make_sim_dir)"
# On a failure the plugin's and the player's logs tell why.
trap 'status=$?; [ $status = 0 ] || grep -h "Mutex" "$dir/wavory.log" >&2; [ $status = 0 ] || tail -n 30 "$dir/wavory.log" "$dir/wavoryplayer.txt" >&2 2>/dev/null; rm -rf "$dir"' EXIT
sheet="$dir/plugins/wavory_files/TELVA-2_5x7_alpha.png"
ini="$dir/plugins/wavory_files/wavory.ini"
orange=ffaf00
green=00ff00

run_scenario "$dir" "$SCENARIOS/panel_keys.txt"

# A click that names no button is a bad script.
printf 'click Num10\n' > "$dir/bad.txt"
status=0
run_scenario "$dir" "$dir/bad.txt" 2>/dev/null || status=$?
[ "$status" = 2 ] || fail "click of an unknown button exited $status"

# A disc of two stereo tracks: a title the font draws from its special cells, then an MP3.
mkdir -p "$dir/special"
sox -n -r 44100 -c 2 --comment "TITLE=AB@Óó" "$dir/special/01 special.flac" synth 30 sine 440 vol 0.5
sox -n -r 44100 -c 2 --comment "TITLE=Stereo" "$dir/special/02 stereo.mp3" synth 30 sine 660 vol 0.5
sed -i "0,/^Directory = .*/s||Directory = $dir/special|" "$ini"

# Before the map: the first texts. While playing: the title and the playing light; the stereo
# light for the stereo track; paused: the playing light is off.
cat > "$dir/display.txt" <<SCRIPT
panel-shot $dir/start.png
load-map
expect-row-match 1 "^CD 1   1/  2    0:0[1-9]$" within 10000
expect-row 0 "AB?Óó" within 3000
wait 300
panel-shot $dir/playing.png
key Num6
expect-row-match 1 "^CD 1   2/  2    0:0[1-9]$" within 10000
wait 1000
panel-shot $dir/stereo.png
key Num5
expect-row 1 "CD 1   2/  2   PAUSE" within 2500
wait 300
panel-shot $dir/paused.png
quit
SCRIPT
run_scenario "$dir" "$dir/display.txt"
"$CHECK" "$dir/start.png" "$sheet" row 0 "LOAD MAP TO ACTIVATE"
"$CHECK" "$dir/start.png" "$sheet" row 1 "????????????????????"
"$CHECK" "$dir/start.png" "$sheet" not-pixel 30 77 $orange
"$CHECK" "$dir/playing.png" "$sheet" row 0 "AB@Óó"
"$CHECK" "$dir/playing.png" "$sheet" pixel 30 77 $orange
"$CHECK" "$dir/stereo.png" "$sheet" pixel 90 77 $green
"$CHECK" "$dir/paused.png" "$sheet" not-pixel 30 77 $orange
"$CHECK" "$dir/playing.png" "$sheet" pixel 0 0 ff00ff

# With accents converted, the panel shows the plain letters as the simulator does.
sed -i "/^ConvertCharaters/d; s/^\[Generic\]/[Generic]\nConvertCharaters = 1/" "$ini"
cat > "$dir/convert.txt" <<SCRIPT
load-map
expect-row 0 "AB?Oo" within 10000
wait 300
panel-shot $dir/converted.png
quit
SCRIPT
run_scenario "$dir" "$dir/convert.txt"
"$CHECK" "$dir/converted.png" "$sheet" row 0 "AB@Oo"

# Without a display nothing is drawn, yet the panel's keys still reach the radio, and a shot
# fails with the reason.
cat > "$dir/nodisplay.txt" <<'SCRIPT'
load-map
expect-row-match 1 "^CD 1   1/  2 .*" within 10000
click Num6
expect-row-match 1 "^CD 1   2/  2 .*" within 10000
expect-log "No display: the panel window is not drawn"
SCRIPT
(unset DISPLAY && run_scenario "$dir" "$dir/nodisplay.txt")
status=0
printf 'panel-shot %s\n' "$dir/none.png" > "$dir/noshot.txt"
(unset DISPLAY && run_scenario "$dir" "$dir/noshot.txt" 2>/dev/null) || status=$?
[ "$status" = 1 ] && [ ! -e "$dir/none.png" ] || fail "a shot without a display exited $status"
echo "panel: all held"
