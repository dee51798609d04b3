#!/usr/bin/env python3
"""Tells the tones of a recording of a PulseAudio monitor (s16le, 44.1 kHz, stereo) in order.

    tone_sequence.py FILE            prints one line "HZ SECONDS" per stretch of one tone
    tone_sequence.py FILE --windows  prints one letter per quarter second: S silent, T a tone,
                                     ? a window too low to be one of the test tones

Quarter-second windows are named by their zero crossings; a stretch is named by its median, so
a window at a change of tone cannot misname it. Stretches shorter than 0.75 s are left out, and
what is left of one tone on both sides of such a stretch (a stall in the sound) is one stretch.
"""
import array
import sys

RATE, WINDOW = 44100, 44100 // 4
SAME_TONE_HZ = 20
SHORTEST = 3


def median(values):
    return sorted(values)[len(values) // 2]


def windows(path):
    """Yields each quarter second's frequency, or None where it is silent."""
    raw = open(path, "rb").read()
    data = array.array("h")
    data.frombytes(raw[: len(raw) // 4 * 4])
    left = data[0::2]
    for start in range(0, len(left) - WINDOW + 1, WINDOW):
        window = left[start:start + WINDOW]
        if max(abs(s) for s in window) < 300:
            yield None
            continue
        crossings = sum(1 for a, b in zip(window, window[1:]) if (a < 0) != (b < 0))
        yield round(crossings / 2 * RATE / WINDOW / 10) * 10


def stretches(frequencies):
    found = []
    for hz in frequencies:
        if hz is None:
            continue
        if found and abs(median(found[-1]) - hz) <= SAME_TONE_HZ:
            found[-1].append(hz)
        else:
            found.append([hz])
    merged = []
    for stretch in (s for s in found if len(s) >= SHORTEST):
        if merged and abs(median(merged[-1]) - median(stretch)) <= SAME_TONE_HZ:
            merged[-1].extend(stretch)
        else:
            merged.append(stretch)
    return merged


def main():
    frequencies = list(windows(sys.argv[1]))
    if sys.argv[2:] == ["--windows"]:
        print("".join("S" if hz is None else "T" if hz >= 300 else "?" for hz in frequencies))
        return
    for stretch in stretches(frequencies):
        print(median(stretch), len(stretch) / 4)


if __name__ == "__main__":
    main()
