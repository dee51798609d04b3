#!/bin/bash
# A player for the radio's tests: answers the commands the radio core sends, with a volume it
# keeps and a playing stereo medium. The initial volume comes from the file "initial_volume"
# beside it (60 without one); the files "state" and "tracks", when there, give the replies to
# "get_state" (and the state in "get_status") and "get_media_track_params". Ends at "quit" or
# at the end of its input.
here=$(dirname "$0")
volume=60
[ -f "$here/initial_volume" ] && volume=$(cat "$here/initial_volume")
step=1
while IFS= read -r line; do
    case "$line" in
        "vol step "*) step=${line#vol step } ;;
        "vol inc") volume=$((volume + step)); [ $volume -gt 100 ] && volume=100 ;;
        "vol dec") volume=$((volume - step)); [ $volume -lt 0 ] && volume=0 ;;
        "vol get") echo "$volume" ;;
        "get_state") cat "$here/state" 2>/dev/null || echo 3 ;;
        "track get") echo 0 ;;
        "get_status") echo "$(cat "$here/state" 2>/dev/null || echo 3) 4 1 0 0 0 0 1000 0 $volume" ;;
        "get_media_track_params")
            cat "$here/tracks" 2>/dev/null || printf '2\naudio 2 44100\nvideo 640 480\n' ;;
        "libvlc_version") echo "3.0.99.0" ;;
        "version") echo "1.0.0.0" ;;
        "quit") exit 0 ;;
    esac
done
