#!/usr/bin/env python3
"""Compares two PNG pictures of the same size: prints the share of pixels that differ by more
than a small amount in any colour, and exits 1 when that share is above the tolerance.

usage: png_diff.py PICTURE REFERENCE [TOLERANCE]   (TOLERANCE a fraction, 0.02 by default)
"""
import struct
import sys
import zlib

CHANNEL_SLACK = 48  # antialiasing and font hinting may move an edge's shade this far


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(path + ": only 8-bit RGB or RGBA pictures without interlacing")
    raw, stride = zlib.decompress(idat), width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upper_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - upper_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else upper_left
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def main():
    picture, reference = sys.argv[1], sys.argv[2]
    tolerance = float(sys.argv[3]) if len(sys.argv) > 3 else 0.02
    w1, h1, c1, rows1 = read_png(picture)
    w2, h2, c2, rows2 = read_png(reference)
    if (w1, h1) != (w2, h2):
        print("size %dx%d, the reference is %dx%d" % (w1, h1, w2, h2))
        return 1
    differing = 0
    for row1, row2 in zip(rows1, rows2):
        for x in range(w1):
            a, b = row1[x * c1:x * c1 + 3], row2[x * c2:x * c2 + 3]
            if any(abs(p - q) > CHANNEL_SLACK for p, q in zip(a, b)):
                differing += 1
    share = differing / float(w1 * h1)
    print("%.4f of the pixels differ (tolerance %.4f)" % (share, tolerance))
    return 0 if share <= tolerance else 1


if __name__ == "__main__":
    sys.exit(main())
