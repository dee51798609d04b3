#!/usr/bin/env bash
# The stand-in's terminal view, run as a user runs it (on a terminal, keys typed): beside the
# two rows it shows the three lights and the current mode, so a paused radio does not look
# like a playing one. Without a display the panel is not drawn and says nothing of pictures,
# and the options key says why no dialog opens.
source "$(dirname "$0")/lib.sh"
pactl info >/dev/null 2>&1 || fail "needs the PulseAudio server of scripts/with-audio.sh"

dir="$(make_sim_dir)"
keys="$dir/keys"
view="$dir/view.txt"
mkfifo "$keys"
exec 3<>"$keys"
(cd "$dir" && unset DISPLAY && exec script -qfec "$SIM" /dev/null) <"$keys" >"$view" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; exec 3>&-; rm -rf "$dir"' EXIT

# type_and_await KEY PATTERN...: types the key (none when empty) and waits until the view
# drawn from then on holds every pattern.
type_and_await() {
    local key="$1" from pattern found
    shift
    from=$(stat -c %s "$view")
    printf '%s' "$key" >&3
    for _ in $(seq 150); do
        found=1
        for pattern in "$@"; do
            tail -c +"$((from + 1))" "$view" | grep -aqE -- "$pattern" || found=0
        done
        [ "$found" = 1 ] && return 0
        sleep 0.1
    done
    fail "after '$key' not all of $* in the view: $(tail -c 400 "$view" | cat -v)"
}

# The demo's first disc plays at once (its time runs, so the view is drawn anew every second).
type_and_await "" '\|  \[x\] playing  \[x\] stereo  \[ \] multi-channel' \
    '\|CD 1   1/  3 .*\|  mode: CD changer'
type_and_await 5 '\|  \[ \] playing  \[ \] stereo  \[ \] multi-channel' \
    '\|CD 1   1/  3   PAUSE\|  mode: CD changer'
type_and_await d 'mode: Internet radio'
type_and_await o 'No display: the options dialog cannot be shown'
printf 'q' >&3
wait "$sim" || fail "the stand-in ended with $?"

grep -aq "No display: the panel window is not drawn" "$dir/wavory.log" || fail "no display not logged"
! grep -aq "Failed to load\|texture path\|Font path" "$dir/wavory.log" ||
    fail "pictures reported without a display: $(grep -a 'Failed to load' "$dir/wavory.log")"
echo "terminal view: all held"
