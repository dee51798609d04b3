#!/usr/bin/env bash
# The internet radio when a stream goes wrong while it plays: a server that keeps the connection
# but stops sending is noticed and reconnected like a drop, and a reconnect that waits is
# cancelled by `5` and by a game pause (whose end tries again). Runs under scripts/with-audio.sh.
source "$(dirname "$0")/lib.sh"
pactl info >/dev/null 2>&1 || { echo "SKIP: no PulseAudio server (run under scripts/with-audio.sh)"; exit 0; }

sim_and_work_dirs recovery

start_stream_server "$work" --title-seconds 1 --station 440:One --station 660:Two

# start_on ADDRESS: a list of that one station, chosen at start, with the game pause heeded.
start_on() {
    printf '#EXTM3U\n#EXTINF:-1,Only\n%s\n' "$1" > "$files/radiostations.m3u"
    cat > "$files/wavory.ini" <<INI
[Generic]
StartupMode = 1
PauseOnGamePause = 1
[InternetRadio]
LatestStationNum = 1
AutoUpdateStationName = 0
INI
}

# A stall: the player keeps "playing" a stream that sends nothing; the radio notices.
start_on "$base/station1?stall=3"
cat > "$work/stall.txt" <<'SCRIPT'
load-map
expect-row-match 0 "One - Song [0-9]+ *" within 8000
expect-log "Stream of station 1 stalled" within 25000
expect-row 1 "P001 NO SERVICE" within 1000
expect-log "Reconnecting station 1 in 1 s" within 1000
expect-log "Reconnected to station 1" within 10000
quit
SCRIPT
run_scenario "$dir" "$work/stall.txt" || fail "stall scenario"

# attempts: how many reconnect attempts were started.
attempts() { grep -c "Reconnecting station 1$" "$dir/wavory.log" || true; }

# `5` while a reconnect waits: no attempt follows.
start_on "$base/station2?drop=3&down=60"
cat > "$work/key5.txt" <<'SCRIPT'
load-map
expect-row-match 0 "Two - Song [0-9]+ *" within 8000
expect-log "Reconnecting station 1 in 1 s" within 15000
key Num5
expect-log "Reconnecting station 1 cancelled" within 1000
wait 3000
quit
SCRIPT
run_scenario "$dir" "$work/key5.txt" || fail "cancel by key scenario"
[ "$(attempts)" = 0 ] || fail "a reconnect cancelled by 5 was attempted: $(grep Reconnect "$dir/wavory.log")"

# A game pause while a reconnect waits: no attempt during the pause, one at its end.
start_on "$base/station1?drop=3&down=2"
cat > "$work/pause.txt" <<'SCRIPT'
load-map
expect-row-match 0 "One - Song [0-9]+ *" within 8000
expect-log "Reconnecting station 1 in 1 s" within 15000
pause on
expect-log "Reconnecting station 1 cancelled" within 1000
wait 3000
expect-var 45 0
pause off
expect-log "Reconnected to station 1" within 15000
quit
SCRIPT
run_scenario "$dir" "$work/pause.txt" || fail "cancel by pause scenario"
during="$(sed -n '/Reconnecting station 1 cancelled/,/Pause state changed/p' "$dir/wavory.log")"
! grep -q "Reconnecting station 1$" <<<"$during" || fail "a reconnect was attempted during the pause: $during"
echo "PASS"
