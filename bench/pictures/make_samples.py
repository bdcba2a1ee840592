#!/usr/bin/python3
"""Writes one picture file per format the decode benchmark times: the sample disk's Koala,
FLI and Art Studio pictures, and packed Amica, Drazlace and Printfox pictures drawn from the
same patterns.

Usage: make_samples.py OUTPUT_FOLDER"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "demos"))
import make_pictures as mp  # noqa: E402


def pack(data, escape, wide_count=False):
    """Escape, count, value runs; an escape byte itself always goes as a run."""
    out = bytearray()
    i = 0
    limit = 65535 if wide_count else 255
    while i < len(data):
        run = 1
        while i + run < len(data) and data[i + run] == data[i] and run < limit:
            run += 1
        if run >= 4 or data[i] == escape:
            out.append(escape)
            out += run.to_bytes(2, "little") if wide_count else bytes([run])
            out.append(data[i])
            i += run
        else:
            out.append(data[i])
            i += 1
    return bytes(out)


def amica():
    bitmap, screens, colour = mp.multicolour(mp.stripes, 0)
    body = bitmap + screens[0] + colour + bytes([0]) + bytes(2063)
    return bytes([0x00, 0x40]) + pack(body, 0xC2)


def drazlace():
    # Two frames a pixel apart blend where they differ.
    first = lambda x, y: mp.plasma(x, y)
    second = lambda x, y: mp.plasma(x + 1, y + 2)
    bitmap1, screens, colour = mp.multicolour(first, 0)
    bitmap2, _, _ = mp.multicolour(second, 0)
    body = bytearray(18240)
    body[0:1000] = colour
    body[0x400:0x400 + 1000] = screens[0]
    body[0x800:0x800 + 8000] = bitmap1
    body[0x2800:0x2800 + 8000] = bitmap2
    return bytes([0x00, 0x58]) + bytes(body)


def printfox():
    # A 640 x 400 page of line art: circles and a frame.
    bitmap = bytearray(80 * 50 * 8)
    for y in range(400):
        for x in range(640):
            d = math.hypot(x - 320, (y - 200) * 1.2)
            ink = int(d) % 24 < 2 or x < 4 or x > 635 or y < 4 or y > 395
            if ink:
                cell = (y // 8) * 80 + x // 8
                bitmap[cell * 8 + y % 8] |= 0x80 >> (x % 8)
    return b"G" + pack(bytes(bitmap), 0x9B, wide_count=True) + bytes(5)


SAMPLES = {
    "rings.koa": lambda: mp.koala(),
    "sunset.fli": lambda: mp.fli(),
    "checker.art": lambda: mp.art_studio(),
    "stripes.ami": amica,
    "plasma.drl": drazlace,
    "circles.gb": printfox,
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, make in SAMPLES.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(make())


if __name__ == "__main__":
    main()
