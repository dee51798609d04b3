#!/usr/bin/env bash
# Runs a command with a private PulseAudio server whose default sink is a null sink named
# "radio" (record it from "radio.monitor"); a second null sink "aux" is there to play into
# for the AUX mode (capture "aux.monitor"). Without an audio output libVLC cuts local files
# short, so everything that plays runs under this. Exits with the command's status.
set -euo pipefail
export XDG_RUNTIME_DIR="$(mktemp -d /tmp/wavory-pulse.XXXXXX)"
export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
export HOME="${HOME:-/root}"
server=""
# The server writes into its folder until it has ended, so the folder goes only after it.
# A server that does not end within 5 s of being asked (or is stopped) is killed.
cleanup() {
    local status=$?
    if [ -n "$server" ]; then
        kill -TERM "$server" 2>/dev/null || true
        kill -CONT "$server" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$server" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$XDG_RUNTIME_DIR" || echo "with-audio.sh: could not remove $XDG_RUNTIME_DIR" >&2
    exit "$status"
}
trap cleanup EXIT
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    -L "module-null-sink sink_name=radio" \
    -L "module-null-sink sink_name=aux" \
    -L module-native-protocol-unix </dev/null >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink radio
"$@"
