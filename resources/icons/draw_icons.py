#!/usr/bin/python3
"""Draws the default file icons, C64ICON (24 x 21) and C64ICONS (16 x 16), as PNG files.

The artwork is the pixel art below: '#' black, '.' the tile's light grey. Edit the art and
run this script, then make_icon_source.py, to change the icons.
"""
import os
from PIL import Image

FRAME = (0, 0, 0)
TILE = (0xC8, 0xC8, 0xC8)  # light grey
INK = (0, 0, 0)

# Interior of the 24 x 21 tile (22 x 19): a C-shaped ring with two flags, and "64".
LARGE = """
......................
......................
......................
....####..............
..########............
.###....##............
.##..........##....#..
.##...#####.#.....##..
.##...#####.#....#.#..
.##.........###..#.#..
.##...####..#..#.####.
.##...###...#..#...#..
.##..........##....#..
.###....##............
..########............
....####..............
......................
......................
......................
"""

# Interior of the 16 x 16 tile (14 x 14).
SMALL = """
..............
...####.......
..##..........
.##..####.....
.##...........
.##..###......
..##..........
...####.......
..............
......###.#.#.
......#...#.#.
......###.###.
......#.#...#.
......###...#.
"""


def rows(art):
    return [line for line in art.strip("\n").split("\n")]


def draw(art, width, height, path):
    lines = rows(art)
    assert len(lines) == height - 2, (path, len(lines))
    img = Image.new("RGB", (width, height), FRAME)
    for y, line in enumerate(lines):
        assert len(line) == width - 2, (path, y, len(line))
        for x, ch in enumerate(line):
            img.putpixel((x + 1, y + 1), INK if ch == "#" else TILE)
    img.save(path)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    draw(LARGE, 24, 21, os.path.join(here, "c64icon.png"))
    draw(SMALL, 16, 16, os.path.join(here, "c64icons.png"))
