#!/usr/bin/env bash
# Runs a command with a private PulseAudio server whose default sink is a null sink named
# "radio" (record it from "radio.monitor"). Without an audio output libVLC cuts local files
# short, so everything that plays runs under this.
set -euo pipefail
export XDG_RUNTIME_DIR="$(mktemp -d /tmp/wavory-pulse.XXXXXX)"
export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
export HOME="${HOME:-/root}"
cleanup() {
    pulseaudio --kill >/dev/null 2>&1 || true
    rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT
pulseaudio -n --daemonize=yes --exit-idle-time=-1 --disallow-exit \
    -L "module-null-sink sink_name=radio" \
    -L "module-null-sink sink_name=aux" \
    -L module-native-protocol-unix >/dev/null 2>&1
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink radio
"$@"
