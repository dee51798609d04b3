#!/usr/bin/env python3
"""Tells the tone in a recording of a PulseAudio monitor (s16le, 44.1 kHz, stereo).

    tone.py FILE            prints "<seconds of sound> <frequency in Hz>"

The frequency is counted from zero crossings of the left channel in quarter-second windows;
the median of the windows that are not silent is printed (0 when all are silent).
"""
import array
import statistics
import sys

RATE = 44100
WINDOW = RATE // 4


def windows(samples):
    for start in range(0, len(samples) - WINDOW + 1, WINDOW):
        yield samples[start:start + WINDOW]


def frequency(window):
    if max(abs(s) for s in window) < 300:
        return 0.0
    crossings = sum(1 for a, b in zip(window, window[1:]) if (a < 0) != (b < 0))
    return crossings / 2 * (RATE / len(window))


def main():
    data = array.array("h")
    with open(sys.argv[1], "rb") as f:
        raw = f.read()
    data.frombytes(raw[: len(raw) // 4 * 4])
    left = data[0::2]
    tones = [f for f in (frequency(w) for w in windows(left)) if f > 0]
    seconds = len(tones) / 4
    print(f"{seconds:.2f} {statistics.median(tones) if tones else 0:.0f}")


if __name__ == "__main__":
    main()
