#!/bin/sh
# Runs a Windows program under Wine in the build's prefix. The prefix's wine server is started
# detached from our output first, so a test runner reading this program's output is not held
# open by the server after the program ends.
wineserver -p30 </dev/null >/dev/null 2>&1 || true
exec wine "$@"
