#!/usr/bin/env bash
# A station download in the stand-in: the internet radio's menu, an Icecast listing served by a
# loopback fake named in the settings, the end shown, and the merged list saved at the end.
source "$(dirname "$0")/lib.sh"
dir="$(make_sim_dir)"
server=""
cleanup() {
    exec 3>&- 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT

listing='<directory><entry><server_name>Ice one</server_name><listen_url>http://ice.test/1</listen_url></entry><entry><server_name>Demo again</server_name><listen_url>HTTP://127.0.0.1:18000/STATION1</listen_url></entry><entry><server_name>Ice two</server_name><listen_url>http://ice.test/2</listen_url></entry></directory>'
printf '{"routes": {"/yp.xml": {"type": "text/xml", "body64": "%s"}}}' \
    "$(printf '%s' "$listing" | base64 -w0)" > "$dir/routes.json"
mkfifo "$dir/control"
"$SOURCE_DIR/tests/netradio/directories/directory_server.py" < "$dir/control" > "$dir/port" &
server=$!
exec 3>"$dir/control"
echo "$dir/routes.json" >&3
for _ in $(seq 100); do grep -q PORT "$dir/port" && break; sleep 0.1; done
port="$(sed -n 's/^PORT //p' "$dir/port")"
[ -n "$port" ] || fail "the fake directory did not start"

list="$dir/plugins/wavory_files/radiostations.m3u"
cp "$list" "$dir/before.m3u"
ini="$dir/plugins/wavory_files/wavory.ini"
sed -i 's/^StartupMode = .*/StartupMode = 1/' "$ini"
printf '[StationDirectories]\nIcecast = http://127.0.0.1:%s/yp.xml\n' "$port" >> "$ini"

cat > "$dir/download.txt" <<'SCRIPT'
load-map
wait 300
key F1
expect-row 0 "INT. RADIO MENU" within 2000
key Num6
expect-row 1 "2. DOWNLOAD" within 1000
key Enter
expect-row 0 "SELECT PLATFORM" within 1000
expect-row 1 "1. Icecast"
key Num4
expect-row 1 "5. Radio Browser" within 1000
key Num6
expect-row 1 "1. Icecast" within 1000
key Enter
expect-row 0 "DOWNLOAD COMPLETE" within 20000
expect-row 1 "2 STATIONS ADDED"
expect-log "Got 3 new stations"
expect-log "Download complete, enjoy new stations :) 2 added"
quit
SCRIPT
run_scenario "$dir" "$dir/download.txt"

expected="$(cat "$dir/before.m3u"; printf '#EXTINF:-1,Ice one\nhttp://ice.test/1\n#EXTINF:-1,Ice two\nhttp://ice.test/2\n')"
[ "$(cat "$list")" = "$expected" ] || fail "the saved list is not the merged one: $(cat "$list")"
grep -q "^Icecast = http://127.0.0.1:$port/yp.xml" "$ini" || fail "the directory address was not kept"
