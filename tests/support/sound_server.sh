#!/usr/bin/env bash
# A PulseAudio server of the caller's own (null sink "radio"), for tests that freeze the
# sound server under a player. Prints "SERVER <address> <pid>" once the server answers, then
# runs until its standard input ends, and removes the server on the way out (also a frozen
# one).
set -u
dir="$(mktemp -d /tmp/wavory-sound.XXXXXX)"
export XDG_RUNTIME_DIR="$dir" PULSE_RUNTIME_PATH="$dir/pulse" HOME="$dir"
socket="$dir/native"
unset PULSE_SERVER PULSE_SINK
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    -L "module-null-sink sink_name=radio" \
    -L "module-native-protocol-unix socket=$socket auth-anonymous=1" >/dev/null 2>&1 </dev/null &
server=$!
finish() {
    kill -CONT "$server" 2>/dev/null
    kill -KILL "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$dir"
}
trap finish EXIT
for _ in $(seq 100); do
    PULSE_SERVER="unix:$socket" pactl info >/dev/null 2>&1 && break
    sleep 0.1
done
PULSE_SERVER="unix:$socket" pactl set-default-sink radio >/dev/null 2>&1 || exit 1
echo "SERVER unix:$socket $server"
cat >/dev/null
