#!/usr/bin/env bash
# scripts/with-audio.sh ends its private sound server before it removes the server's folder,
# also a server that was left stopped, and exits with the command's status.
set -euo pipefail
SOURCE_DIR="${WAVORY_SOURCE_DIR:?WAVORY_SOURCE_DIR is not set}"
work="$(mktemp -d /tmp/wavory-with-audio.XXXXXX)"
server=""
cleanup() {
    if [ -n "$server" ]; then kill -KILL "$server" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The command stops the server, so only an end that waits for it finds it gone.
status=0
"$SOURCE_DIR/scripts/with-audio.sh" bash -c '
    pactl info >/dev/null
    pid="$(cat "$PULSE_RUNTIME_PATH/pid")"
    echo "$pid $XDG_RUNTIME_DIR" > "$0"
    kill -STOP "$pid"' "$work/server" || status=$?
read -r server folder < "$work/server"
[ "$status" = 0 ] || fail "a passing command ended with $status"
if kill -0 "$server" 2>/dev/null; then fail "the sound server $server still runs"; fi
server=""
[ ! -e "$folder" ] || fail "the server's folder $folder is left"

status=0
"$SOURCE_DIR/scripts/with-audio.sh" bash -c 'exit 3' || status=$?
[ "$status" = 3 ] || fail "a command's status 3 came back as $status"
echo "PASS"
