#!/usr/bin/env python3
"""Tells the tones of a recording of a PulseAudio monitor (s16le, 44.1 kHz, stereo) in order.

    tone_sequence.py FILE     prints one line "HZ SECONDS" per stretch of one tone

Quarter-second windows are named by their zero crossings; a stretch is named by its median, so
a window at a change of tone cannot misname it; stretches shorter than 0.75 s are left out.
"""
import array
import sys

RATE, WINDOW = 44100, 44100 // 4


def main():
    raw = open(sys.argv[1], "rb").read()
    data = array.array("h")
    data.frombytes(raw[: len(raw) // 4 * 4])
    left = data[0::2]
    stretches = []
    for start in range(0, len(left) - WINDOW + 1, WINDOW):
        window = left[start:start + WINDOW]
        if max(abs(s) for s in window) < 300:
            continue
        crossings = sum(1 for a, b in zip(window, window[1:]) if (a < 0) != (b < 0))
        hz = round(crossings / 2 * RATE / WINDOW / 10) * 10
        if stretches and abs(sorted(stretches[-1])[len(stretches[-1]) // 2] - hz) <= 20:
            stretches[-1].append(hz)
        else:
            stretches.append([hz])
    for windows in stretches:
        if len(windows) >= 3:
            print(sorted(windows)[len(windows) // 2], len(windows) / 4)


if __name__ == "__main__":
    main()
