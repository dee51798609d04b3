#!/usr/bin/env bash
# The panel under Wine's X11 driver (in Xvfb, OpenGL through Mesa), in a prefix of its own:
# a click on its button reaches the radio, and its saved frames show the rows in the display
# font and the playing light, checked pixel for pixel by the Linux build's reader of panel
# frames, as on Linux.
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
export WAVORY_E2E_WINE=1
source "$WAVORY_SOURCE_DIR/tests/e2e/lib.sh"
CHECK="${WAVORY_PANEL_SHOT_CHECK:?names panel_shot_check of the Linux build}"
[ -x "$CHECK" ] || fail "$CHECK is missing: build the Linux tests first (scripts/build.sh)"
export WINEPREFIX="$BUILD_DIR/wine-x11"
WAVORY_WINE_GRAPHICS=x11 sh "$SOURCE_DIR/cmake/win32/wine-prefix.sh"
dir="$(make_sim_dir)"
trap 'wineserver -k 2>/dev/null; rm -rf "$dir"' EXIT
sheet="$dir/plugins/wavory_files/TELVA-2_5x7_alpha.png"

cat > "$dir/panel.txt" <<SCRIPT
panel-shot $dir/start.png
load-map
expect-row-match 1 "^CD 1   1/  3    0:0[0-9]$" within 10000
click Num6
expect-row-match 1 "^CD 1   2/  3 .*" within 4000
expect-log "Key no. Num6 (6)"
wait 500
panel-shot $dir/playing.png
quit
SCRIPT
run_scenario "$dir" "$dir/panel.txt" || fail "panel scenario"
"$CHECK" "$dir/start.png" "$sheet" row 0 "LOAD MAP TO ACTIVATE"
"$CHECK" "$dir/start.png" "$sheet" not-pixel 30 77 ffaf00
"$CHECK" "$dir/playing.png" "$sheet" row 0 "Depot Lights"
"$CHECK" "$dir/playing.png" "$sheet" pixel 30 77 ffaf00
echo "panel under Wine: drawn, clicked and saved"
