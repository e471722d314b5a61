#!/usr/bin/env python3
"""Writes Seqwright.ico: one 16 by 16 image, 24-bit colour with a 1-bit mask.

The picture is a white eighth note on a blue tile. Run it from anywhere; the
icon is written beside this script. The output is committed, so the build
needs no Python.
"""

import os
import struct

PICTURE = [
    "................",
    "..DDDDDDDDDDDD..",
    ".DBBBBBBBBBBBBD.",
    ".DBBBBBBWWBBBBD.",
    ".DBBBBBBWWWWBBD.",
    ".DBBBBBBWBBWWBD.",
    ".DBBBBBBWBBBWBD.",
    ".DBBBBBBWBBBBBD.",
    ".DBBBBBBWBBBBBD.",
    ".DBBBBBBWBBBBBD.",
    ".DBBBWWWWBBBBBD.",
    ".DBBWWWWWBBBBBD.",
    ".DBBWWWWBBBBBBD.",
    ".DBBBWWBBBBBBBD.",
    "..DDDDDDDDDDDD..",
    "................",
]

# Blue, green, red: the order a bitmap stores them in.
COLOURS = {
    ".": (0, 0, 0),        # hidden by the mask
    "D": (96, 48, 16),     # dark blue edge
    "B": (208, 128, 48),   # blue tile
    "W": (255, 255, 255),  # the note
}

SIZE = 16


def image_bytes():
    colour_rows = []
    mask_rows = []
    # Bitmaps run from the bottom row up.
    for row in reversed(PICTURE):
        colour_rows.append(b"".join(bytes(COLOURS[c]) for c in row))
        bits = 0
        for c in row:
            bits = (bits << 1) | (1 if c == "." else 0)
        # 16 mask bits, padded to a 4-byte row.
        mask_rows.append(struct.pack(">H", bits) + b"\0\0")
    colour = b"".join(colour_rows)  # 48 bytes a row: already a multiple of 4
    mask = b"".join(mask_rows)
    header = struct.pack(
        "<IiiHHIIiiII",
        40,            # header size
        SIZE,          # width
        SIZE * 2,      # height: colour image and mask together
        1,             # planes
        24,            # bits per pixel
        0,             # no compression
        len(colour) + len(mask),
        0, 0, 0, 0,
    )
    return header + colour + mask


def main():
    image = image_bytes()
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 24, len(image), 6 + 16)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Seqwright.ico")
    with open(path, "wb") as out:
        out.write(directory + entry + image)


if __name__ == "__main__":
    main()
