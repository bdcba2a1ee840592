#!/usr/bin/python3
"""Writes the sample pictures for the thumbnail disk: synthetic patterns in five C64 picture
formats (Koala Painter, Advanced Art Studio, Art Studio hires, Doodle, FLI Graph).

Usage: make_pictures.py OUTPUT_FOLDER. Each pattern is a function of the pixel position
giving a C64 colour (0-15); the encoders keep, per cell, the colours the cell uses most
and map the rest to the nearest of them."""
import math
import os
import sys
from collections import Counter

WIDTH_HIRES, WIDTH_MULTI, HEIGHT = 320, 160, 200
# Rough brightness of each C64 colour, to map a colour a cell cannot show to a near one.
LUMA = [0, 255, 80, 160, 104, 136, 56, 200, 104, 56, 136, 80, 128, 200, 128, 168]


def nearest(colour, allowed):
    return min(allowed, key=lambda c: (abs(LUMA[c] - LUMA[colour]), c != colour))


def cell_colours(pixels, fixed, count):
    """The `count` colours a cell uses most, besides the fixed ones, padded with 0."""
    used = Counter(c for c in pixels if c not in fixed)
    chosen = [c for c, _ in used.most_common(count)]
    return chosen + [0] * (count - len(chosen))


def multicolour(pattern, background, screen_per_line=False):
    """Bitmap (8000 bytes), screen RAMs and colour RAM (1000 bytes) of a multicolour
    picture: one screen RAM, or with screen_per_line one per pixel line of a cell (FLI)."""
    bitmap = bytearray(8000)
    screens = [bytearray(1000) for _ in range(8 if screen_per_line else 1)]
    colour = bytearray(1000)
    for cy in range(25):
        for cx in range(40):
            cell = cy * 40 + cx
            def pixels(rows):
                return [pattern(cx * 4 + i, cy * 8 + j) for j in rows for i in range(4)]
            c3 = cell_colours(pixels(range(8)), {background}, 1)[0]
            colour[cell] = c3
            groups = [[j] for j in range(8)] if screen_per_line else [list(range(8))]
            for g, rows in enumerate(groups):
                c1, c2 = cell_colours(pixels(rows), {background, c3}, 2)
                screens[g][cell] = (c1 << 4) | c2
                palette = [background, c1, c2, c3]
                for j in rows:
                    byte = 0
                    for i in range(4):
                        c = nearest(pattern(cx * 4 + i, cy * 8 + j), palette)
                        byte = (byte << 2) | palette.index(c)
                    bitmap[cell * 8 + j] = byte
    return bitmap, screens, colour


def hires(pattern):
    bitmap = bytearray(8000)
    screen = bytearray(1000)
    for cy in range(25):
        for cx in range(40):
            cell = cy * 40 + cx
            pix = [pattern(cx * 8 + i, cy * 8 + j) for j in range(8) for i in range(8)]
            fg, bg = cell_colours(pix, set(), 2)
            screen[cell] = (fg << 4) | bg
            for j in range(8):
                byte = 0
                for i in range(8):
                    c = nearest(pattern(cx * 8 + i, cy * 8 + j), [fg, bg])
                    byte = (byte << 1) | (1 if c == fg and fg != bg else 0)
                bitmap[cell * 8 + j] = byte
    return bitmap, screen


def rings(x, y):
    d = math.hypot((x - 80) * 2, y - 100)
    return [6, 14, 3, 1, 7, 8, 2, 11][int(d / 12) % 8]


def plasma(x, y):
    v = math.sin(x / 9.0) + math.sin(y / 13.0) + math.sin((x + y) / 17.0)
    return [9, 2, 8, 10, 15, 7, 1, 13, 5, 11][int((v + 3) / 6 * 9.99)]


def checker(x, y):
    big = ((x // 40) + (y // 40)) % 2
    small = ((x // 5) + (y // 5)) % 2
    return (1 if small else 6) if big else (0 if small else 14)


def stripes(x, y):
    return [2, 8, 7, 5, 14, 4][((x + 2 * y) // 24) % 6]


def sunset(x, y):
    sun = math.hypot((x - 80) * 2, y - 120) < 50
    if y >= 140:
        return 6 if (y // 3 + x // 20) % 4 else 14
    if sun:
        return 7 if y < 105 else 8
    return [0, 11, 2, 9, 8, 10][min(5, y * 6 // 140)]


def koala():
    bitmap, screens, colour = multicolour(rings, 0)
    return bytes([0x00, 0x60]) + bitmap + screens[0] + colour + bytes([0])


def advanced_art_studio():
    bitmap, screens, colour = multicolour(plasma, 0)
    body = bytearray(10016)
    body[0:8000] = bitmap
    body[8000:9000] = screens[0]
    body[9000] = 0  # border
    body[9001] = 0  # background
    body[9016:10016] = colour
    return bytes([0x00, 0x20]) + bytes(body)


def art_studio():
    bitmap, screen = hires(checker)
    return bytes([0x00, 0x20]) + bitmap + screen + bytes([0]) + bytes(9009 - 2 - 9001)


def doodle():
    bitmap, screen = hires(stripes)
    return bytes([0x00, 0x5C]) + screen + bytes(24) + bitmap + bytes(9218 - 2 - 9024)


def fli():
    bitmap, screens, colour = multicolour(sunset, 0, screen_per_line=True)
    body = bytearray(17407)
    body[0:1000] = colour
    for line in range(8):
        start = 0x400 + line * 0x400
        body[start:start + 1000] = screens[line]
    body[0x2400:0x2400 + 8000] = bitmap
    return bytes([0x00, 0x3C]) + bytes(body)


PICTURES = {
    "rings.koa": (koala, 10003),
    "plasma.ocp": (advanced_art_studio, 10018),
    "checker.art": (art_studio, 9009),
    "stripes.dd": (doodle, 9218),
    "sunset.fli": (fli, 17409),
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, (make, size) in PICTURES.items():
        data = make()
        assert len(data) == size, (name, len(data))
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
