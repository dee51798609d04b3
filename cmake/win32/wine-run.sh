#!/bin/sh
# Runs a Windows program under Wine in the build's prefix, for at most WAVORY_WINE_TIMEOUT
# seconds (300 without it). The prefix's wine server is started detached from our output
# first, so a test runner reading this program's output is not held open by the server after
# the program ends. A program that runs over its time is ended together with the whole wine
# server and every process in it, so nothing hung outlives the run.
limit=${WAVORY_WINE_TIMEOUT:-300}
wineserver -p30 </dev/null >/dev/null 2>&1 || true
status=0
timeout --kill-after=10 "$limit" wine "$@" || status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "wine-run: $1 ran over $limit s; ending the wine server" >&2
    wineserver -k 2>/dev/null || true
fi
exit "$status"
