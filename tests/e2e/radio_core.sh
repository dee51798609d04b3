#!/usr/bin/env bash
# The radio menu, version and volume screens in the stand-in, and a radio without its player.
source "$(dirname "$0")/lib.sh"
dir="$(make_sim_dir)"
trap 'rm -rf "$dir"' EXIT

run_scenario "$dir" "$SCENARIOS/radio_menu.txt"

# Settings survive a start and a stop: unknown sections and keys included.
ini="$dir/plugins/wavory_files/wavory.ini"
printf '[Generic]\nIntroTime = 12\nSomethingNew = kept\n\n[Elsewhere]\nKey = Value\n' > "$ini"
printf 'load-map\nwait 300\nquit\n' > "$dir/short.txt"
run_scenario "$dir" "$dir/short.txt"
grep -q "^SomethingNew = kept" "$ini" || fail "an unknown key was lost: $(cat "$ini")"
grep -q "^\[Elsewhere\]" "$ini" || fail "an unknown section was lost"
before="$(md5sum < "$ini")"
run_scenario "$dir" "$dir/short.txt"
[ "$before" = "$(md5sum < "$ini")" ] || fail "a second start and stop changed the settings"

# A read-only settings file is not written.
chmod a-w "$ini"
cp "$ini" "$dir/before.ini"
printf 'load-map\nkey Num2\nwait 300\nquit\nexpect-log "Warning: settings file is marked as read-only. Settings will not be saved."\n' > "$dir/ro.txt"
run_scenario "$dir" "$dir/ro.txt"
cmp -s "$ini" "$dir/before.ini" || fail "the read-only settings file was written"
chmod u+w "$ini"

# Without its player the radio says so and takes no keys.
rm "$dir/plugins/wavory_files/player/wavoryplayer"
cat > "$dir/noplayer.txt" <<'SCRIPT'
load-map
expect-row 1 "BACKEND ERROR" within 1000
key F2
wait 300
expect-row 0 ""
expect-row 1 "BACKEND ERROR"
quit
SCRIPT
run_scenario "$dir" "$dir/noplayer.txt"
