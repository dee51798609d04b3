#!/usr/bin/env bash
# Names in the station list: what the driver wrote stays unless a stream really played and
# gave one, and no station takes over the texts of the one before it.
source "$(dirname "$0")/lib.sh"
pactl info >/dev/null 2>&1 || { echo "SKIP: no PulseAudio server (run under scripts/with-audio.sh)"; exit 0; }

dir="$(make_sim_dir)"
work="$(mktemp -d /tmp/wavory-names.XXXXXX)"
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null
    [ -n "${KEEP:-}" ] || rm -rf "$dir" "$work"
}
trap cleanup EXIT
files="$dir/plugins/wavory_files"

python3 "$SOURCE_DIR/tools/stream_server.py" --port 0 --port-file "$work/port" --title-seconds 1 \
    --station 440:One &
server=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port="$(cat "$work/port")"
dead="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"

cat > "$files/wavory.ini" <<INI
[Generic]
StartupMode = 1
[InternetRadio]
LatestStationNum = 1
AutoUpdateStationName = 1
INI
cat > "$files/radiostations.m3u" <<M3U
#EXTM3U
#EXTINF:-1,First
http://127.0.0.1:$port/station1
#EXTINF:-1,Local file
file:///nonexistent/local.mp3
#EXTINF:-1,My Dead Station
http://127.0.0.1:$dead/none.mp3
M3U

run_scenario "$dir" "$SCENARIOS/netradio_names.txt" || fail "names scenario"
saved="$(cat "$files/radiostations.m3u")"
grep -qx "#EXTINF:-1,Local file" <<<"$saved" || fail "the local file took another name: $saved"
grep -qx "#EXTINF:-1,My Dead Station" <<<"$saved" || fail "the dead station lost its name: $saved"
grep -q "^#EXTINF:-1,First$" <<<"$saved" && fail "the playing stream's name was not taken: $saved"
echo "PASS"
