#!/usr/bin/env bash
# The internet radio with real audio from stream servers on 127.0.0.1: the stations' tones in
# the order they were chosen, station 0 found behind a web page and not searched again at the
# next start, the keys and menus, the clipboard, the saved list, and a stream that drops and
# is reconnected. Runs under scripts/with-audio.sh; opens its own X server for the clipboard.
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
source "$(dirname "$0")/lib.sh"
command -v parec >/dev/null || fail "parec not found"
pactl info >/dev/null 2>&1 || { echo "SKIP: no PulseAudio server (run under scripts/with-audio.sh)"; exit 0; }

sim_and_work_dirs netradio

start_stream_server "$work" --title-seconds 1 --page-station 3 \
    --station 440:One --station 660:Two --station 880:Three
dead="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"

printf '[radio]\n%s/\n' "$base" > "$dir/options.cfg"
cat > "$files/wavory.ini" <<INI
[Generic]
StartupMode = 1
IntroTime = 5
[InternetRadio]
LatestStationNum = 1
AutoUpdateStationName = 0
INI
cat > "$files/radiostations.m3u" <<M3U
#EXTM3U
#EXTINF:-1,One
$base/station1
#EXTINF:-1,Two
$base/station2
#EXTINF:-1,Three
$base/station3
#EXTINF:-1,Dead
http://127.0.0.1:$dead/stream
M3U

# Stepping, back, a typed number and station 0, heard in that order.
parec -d radio.monitor --format=s16le --rate=44100 --channels=2 --latency-msec=50 "$work/play.raw" &
recorder=$!
run_scenario "$dir" "$SCENARIOS/netradio_play.txt" || fail "play scenario"
kill "$recorder"; wait "$recorder" 2>/dev/null || true
heard="$(python3 "$(dirname "$0")/tone_sequence.py" "$work/play.raw" | awk '{print $1}' | uniq | tr '\n' ' ')"
echo "heard: $heard"
[ "$heard" = "440 660 880 660 440 880 " ] || fail "expected the tones 440 660 880 660 440 880, heard $heard"
grep -q "Testing $base/listen : OK" "$dir/wavory.log" || fail "station 0 was not found through the page"
grep -q "^P0URIHash = [0-9a-f]\{32\}$" "$files/wavory.ini" || fail "the link's digest was not saved"
grep -q "^P0ExtractedURI = $base/listen$" "$files/wavory.ini" || fail "station 0's address was not saved"

# The next start with the same link does not search again.
sed -i 's/^LatestStationNum = .*/LatestStationNum = 1/' "$files/wavory.ini"
run_tool clipboard_read "One - Song" 60 > "$work/clipboard.txt" &
reader=$!
run_scenario "$dir" "$SCENARIOS/netradio_features.txt" || fail "features scenario"
! grep -q "Scanning" "$dir/wavory.log" || fail "an unchanged link was searched again"
wait "$reader" || fail "the now playing text did not reach the clipboard"
grep -q "^One - Song [0-9]*$" "$work/clipboard.txt" || fail "clipboard: $(cat "$work/clipboard.txt")"
grep -q "/station2$" "$files/radiostations.m3u" && fail "the deleted station is still in the saved list"
[ "$(grep -c "^http" "$files/radiostations.m3u")" = 3 ] || fail "saved list: $(cat "$files/radiostations.m3u")"

# A stream that drops while the server restarts: " NO SERVICE", then the same station again.
cat > "$files/radiostations.m3u" <<M3U
#EXTM3U
#EXTINF:-1,Restarting
$base/station2?drop=4&down=4
M3U
cat > "$work/drop.txt" <<'SCRIPT'
load-map
expect-row-match 0 "Two - Song [0-9]+ *" within 8000
expect-log "Stream of station 1 stopped" within 10000
expect-row 1 "P001 NO SERVICE" within 1000
expect-log "Reconnecting station 1" within 2000
expect-log "Reconnected to station 1" within 20000
expect-row-match 1 "P001 Two *" within 3000
quit
SCRIPT
sed -i 's/^LatestStationNum = .*/LatestStationNum = 1/' "$files/wavory.ini"
run_scenario "$dir" "$work/drop.txt" || fail "reconnect scenario"

# With ReconnectStreams = 0 the dropped station stays silent.
sed -i 's/^ReconnectStreams = .*/ReconnectStreams = 0/' "$files/wavory.ini"
grep -q "^ReconnectStreams = 0$" "$files/wavory.ini" || fail "the setting was not saved: $(cat "$files/wavory.ini")"
cat > "$work/nodrop.txt" <<'SCRIPT'
load-map
expect-row-match 0 "Two - Song [0-9]+ *" within 8000
wait 12000
expect-var 45 0
quit
SCRIPT
sleep 4  # the station's 503 window from the last run ends
run_scenario "$dir" "$work/nodrop.txt" || fail "no-reconnect scenario"
! grep -q "Reconnecting" "$dir/wavory.log" || fail "reconnected though ReconnectStreams = 0"
