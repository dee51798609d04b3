#!/bin/sh
# Makes the tests' Wine prefix: 32-bit, headless (Wine's null display driver, so windows,
# messages and timers work without an X server), or with WAVORY_WINE_GRAPHICS=x11 drawing on
# the X server in DISPLAY (with OpenGL through Mesa). Each step is bounded: a first start makes
# the prefix, which takes a while, but never minutes.
set -e
wineserver -k 2>/dev/null || true
timeout --kill-after=10 240 wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "${WAVORY_WINE_GRAPHICS:-null}" /f \
    </dev/null >/dev/null 2>&1
# A program that crashes is reported on standard error (with its backtrace), not in a dialog
# that would wait for a click until the time limit.
timeout --kill-after=10 120 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    </dev/null >/dev/null 2>&1
wineserver -k 2>/dev/null || true
timeout 60 wineserver -w 2>/dev/null || true
wineserver -p30 </dev/null >/dev/null 2>&1 || true
timeout --kill-after=10 120 wine cmd /c exit 0 </dev/null >/dev/null 2>&1
