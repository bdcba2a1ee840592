#!/usr/bin/python3
"""Draws Quillmar's artwork and writes it next to this script.

    /usr/bin/python3 resources/art/make_art.py

Writes skin.png (the 924 x 768 main window), skin.mask2 (its outline as the list of
rectangles src/core/skin/window_mask.h reads), icon.png (32 x 32, 16 colours: the window icon), buttons/<name>.png (280 x 28 strips
of four 70 x 28 frames: normal, disabled, pressed, mouse over; the player's symbol keys 112 x 28
strips of 28 x 28 frames) and the desktop icon set,
icons/quillmar-<N>.png (N x N for N in ICON_SIZES) and icons/quillmar.svg, drawn from the
same shapes as the window icon. With the argument "icons" only the desktop icon set is
written. All lettering uses our own C64 glyphs from
src/core/charset/glyphs.inc. The frames of the skin sit under the controls of the main window;
their positions are the CONTROLS table below.
"""
import os
import re
import struct
import sys

from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
GLYPHS = os.path.join(HERE, "..", "..", "src", "core", "charset", "glyphs.inc")

W, H = 924, 768
SS = 3  # supersampling of the smooth shapes

# Client rectangles (left, top, width, height) of the main window's controls.
CONTROLS = {
    "title": (248, 96, 414, 41),
    "tree": (74, 174, 289, 249),
    "view": (370, 174, 313, 249),
    "vice": (692, 171, 145, 35),  # the emulator path and its options below it
    "keys": (692, 207, 145, 49),
    "time": (692, 258, 145, 44),
    "buttons": (689, 304, 150, 118),  # four rows: the playlist keys, then the player's
    "playlist": (74, 429, 772, 141),
    "slider": (667, 648, 249, 41),
    "exit": (760, 632, 81, 73),
}

# Breadbin case, keys, and the screen colours of the machine.
CASE_TOP = (205, 192, 165)
CASE_BOTTOM = (170, 155, 128)
CASE_EDGE = (92, 78, 60)
BASE = (96, 80, 62)
BASE_DARK = (62, 50, 38)
KEY = (78, 62, 48)
KEY_TOP = (104, 86, 68)
KEY_TEXT = (232, 224, 206)
SCREEN_BORDER = (112, 100, 190)   # light blue
SCREEN = (62, 50, 142)            # blue
SCREEN_TEXT = (140, 128, 220)
RAINBOW = [(200, 44, 40), (232, 120, 30), (238, 200, 40), (70, 160, 60), (50, 100, 190)]
PANEL = (58, 46, 36)
PANEL_EDGE = (38, 30, 24)


# ---- the glyphs ------------------------------------------------------------------------------

def load_glyphs():
    text = open(GLYPHS, encoding="ascii").read()
    rows = re.findall(r'"([#.]{8})"', text)
    assert len(rows) == 128 * 8, len(rows)
    return [rows[i * 8:(i + 1) * 8] for i in range(128)]


GLYPH_ROWS = load_glyphs()


def screen_code(ch):
    c = ord(ch.upper())
    if ch == "@":
        return 0
    if 0x41 <= c <= 0x5A:
        return c - 0x40
    if 0x20 <= c <= 0x3F:
        return c
    return 0x20


def text_size(text, sx=1, sy=1):
    return len(text) * 8 * sx, 8 * sy


def draw_text(img, x, y, text, colour, sx=1, sy=1, shadow=None):
    """Draws C64 glyphs, each pixel sx by sy; an optional shadow one pixel down-right."""
    px = img.load()
    passes = ([(1, 1, shadow)] if shadow else []) + [(0, 0, colour)]
    for dx, dy, col in passes:
        for i, ch in enumerate(text):
            g = GLYPH_ROWS[screen_code(ch)]
            for gy, row in enumerate(g):
                for gx, bit in enumerate(row):
                    if bit != "#":
                        continue
                    for yy in range(sy):
                        for xx in range(sx):
                            X = x + (i * 8 + gx) * sx + xx + dx
                            Y = y + gy * sy + yy + dy
                            if 0 <= X < img.width and 0 <= Y < img.height:
                                px[X, Y] = col if len(col) == 4 else col + (255,)


# ---- helpers ---------------------------------------------------------------------------------

def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def vgradient(size, top, bottom):
    w, h = size
    g = Image.new("RGB", (1, h))
    for y in range(h):
        g.putpixel((0, y), lerp(top, bottom, y / max(1, h - 1)))
    return g.resize((w, h))


def bevel_box(d, box, light, dark, width=2):
    """A bevel: light on the top and left, dark on the bottom and right."""
    x0, y0, x1, y1 = box
    for i in range(width):
        d.line([(x0 + i, y1 - i), (x0 + i, y0 + i), (x1 - i, y0 + i)], fill=light)
        d.line([(x0 + i, y1 - i), (x1 - i, y1 - i), (x1 - i, y0 + i)], fill=dark)


def inset_frame(d, rect, pad=3, colour_out=(250, 244, 230), colour_in=(60, 48, 36)):
    """A sunken frame just outside a control's rectangle."""
    x, y, w, h = rect
    bevel_box(d, (x - pad, y - pad, x + w - 1 + pad, y + h - 1 + pad), colour_in, colour_out, 2)
    d.rectangle((x - 1, y - 1, x + w, y + h), outline=(20, 16, 12))


# ---- the skin --------------------------------------------------------------------------------

def outline_mask():
    """The window's outline at full size: the case with rounded corners and the sloping base."""
    m = Image.new("L", (W * SS, H * SS), 0)
    d = ImageDraw.Draw(m)
    s = SS
    d.rounded_rectangle((0, 0, W * s - 1, 712 * s), radius=30 * s, fill=255)
    # The front slope: wide at the top, narrower at the floor, rounded feet.
    d.polygon([(24 * s, 700 * s), ((W - 24) * s, 700 * s), ((W - 44) * s, 758 * s), (44 * s, 758 * s)], fill=255)
    d.rounded_rectangle((44 * s, 740 * s, (W - 44) * s - 1, H * s - 1), radius=10 * s, fill=255)
    m = m.resize((W, H), Image.LANCZOS)
    return m.point(lambda v: 255 if v >= 128 else 0)


def draw_skin():
    mask = outline_mask()
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    body = vgradient((W, H), CASE_TOP, CASE_BOTTOM).convert("RGBA")
    img.paste(body, (0, 0), mask)
    d = ImageDraw.Draw(img)

    # Base below the case: the darker sloping front.
    base_mask = Image.new("L", (W, H), 0)
    base_mask.paste(mask.crop((0, 700, W, H)), (0, 700))
    img.paste(vgradient((W, H), BASE, BASE_DARK).convert("RGBA"), (0, 0), base_mask)
    d.line([(26, 700), (W - 27, 700)], fill=(226, 214, 190), width=1)
    d.line([(26, 701), (W - 27, 701)], fill=CASE_EDGE, width=1)

    # Vent grooves across the back of the case.
    for y in range(16, 84, 8):
        d.line([(40, y), (W - 41, y)], fill=(176, 162, 136), width=2)
        d.line([(40, y + 2), (W - 41, y + 2)], fill=(222, 212, 190), width=1)

    # Rainbow stripes either side of the title plate.
    tx, ty, tw, th = CONTROLS["title"]
    band = 5
    top = ty + (th - band * len(RAINBOW)) // 2
    for i, col in enumerate(RAINBOW):
        y = top + i * band
        d.rectangle((40, y, tx - 14, y + band - 1), fill=col)
        d.rectangle((tx + tw + 13, y, W - 41, y + band - 1), fill=col)
    # The title plate.
    plate = (tx - 6, ty - 4, tx + tw + 5, ty + th + 3)
    d.rounded_rectangle(plate, radius=8, fill=PANEL, outline=PANEL_EDGE, width=2)
    bevel_box(d, (plate[0] + 3, plate[1] + 3, plate[2] - 3, plate[3] - 3), (88, 72, 56), (30, 24, 18), 1)
    title = "QUILLMAR"
    w, h = text_size(title, 3, 3)
    draw_text(img, tx + 16, ty + (th - h) // 2, title, KEY_TEXT, 3, 3, shadow=(20, 16, 12))
    sub = "C64 DEMO VIEWER"
    sw, sh = text_size(sub, 1, 2)
    draw_text(img, tx + tw - sw - 16, ty + (th - sh) // 2 + 1, sub, SCREEN_TEXT, 1, 2, shadow=(20, 16, 12))

    # The monitor: light-blue border, blue screen behind the tree, the listing and the playlist.
    mon = (56, 156, 864, 590)
    d.rounded_rectangle((mon[0] - 6, mon[1] - 6, mon[2] + 6, mon[3] + 6), radius=16, fill=CASE_EDGE)
    d.rounded_rectangle(mon, radius=12, fill=SCREEN_BORDER)
    bevel_box(d, (mon[0] + 2, mon[1] + 2, mon[2] - 2, mon[3] - 2), (150, 140, 220), (72, 62, 140), 2)
    for name in ("tree", "view", "playlist"):
        x, y, w, h = CONTROLS[name]
        d.rectangle((x, y, x + w - 1, y + h - 1), fill=SCREEN)
    inset_frame(d, CONTROLS["tree"], 3, (190, 182, 250), (40, 30, 100))
    inset_frame(d, CONTROLS["view"], 3, (190, 182, 250), (40, 30, 100))
    inset_frame(d, CONTROLS["playlist"], 3, (190, 182, 250), (40, 30, 100))
    # The panel captions (FOLDERS, DIRECTORY, PLAYLIST, EMULATOR) and the status line are the
    # window's own, drawn over the border in the user's language.

    # The settings and button panel on the right of the monitor: dark, like the keyboard.
    x0, y0 = 687, 168
    x1, y1 = 842, 425
    d.rounded_rectangle((x0, y0, x1, y1), radius=6, fill=PANEL, outline=PANEL_EDGE, width=2)
    bevel_box(d, (x0 + 2, y0 + 2, x1 - 2, y1 - 2), (92, 76, 60), (30, 24, 18), 1)
    vx, vy, vw, vh = CONTROLS["vice"]
    inset_frame(d, CONTROLS["vice"], 2, (110, 92, 74), (24, 18, 14))
    d.line([(x0 + 4, CONTROLS["buttons"][1] - 2), (x1 - 4, CONTROLS["buttons"][1] - 2)], fill=(30, 24, 18))
    d.line([(x0 + 4, CONTROLS["buttons"][1] - 1), (x1 - 4, CONTROLS["buttons"][1] - 1)], fill=(92, 76, 60))

    # The keyboard: a row of keys that spells the name, the function keys and the power key.
    kx, ky = 74, 614
    key_w, key_h, gap = 44, 40, 6
    for i, ch in enumerate("QUILLMAR"):
        x = kx + i * (key_w + gap)
        draw_key(d, img, (x, ky, x + key_w - 1, ky + key_h - 1), ch)
    # A long space bar under them.
    sb = (kx + 60, ky + key_h + 10, kx + 8 * (key_w + gap) - gap - 60, ky + key_h + 10 + 22)
    draw_key(d, img, sb, "")
    # Function keys on the right of the letters.
    fx = kx + 8 * (key_w + gap) + 20
    for i, label in enumerate(("F1", "F3")):
        x = fx + i * (key_w + 14)
        draw_key(d, img, (x, ky, x + key_w + 5, ky + key_h - 1), label)

    # The power LED and the exit key.
    ex, ey, ew, eh = CONTROLS["exit"]
    d.rounded_rectangle((ex - 4, ey - 4, ex + ew + 3, ey + eh + 3), radius=12, fill=PANEL, outline=PANEL_EDGE,
                        width=2)
    cx, cy, r = ex + ew // 2, ey + 30, 22
    d.ellipse((cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2), fill=(30, 20, 16))
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(170, 36, 30))
    d.ellipse((cx - r + 4, cy - r + 3, cx + r - 6, cy + 4), fill=(206, 70, 56))
    # The power symbol.
    d.arc((cx - 11, cy - 11, cx + 11, cy + 11), start=300, end=240, fill=KEY_TEXT, width=3)
    d.line([(cx, cy - 14), (cx, cy - 2)], fill=KEY_TEXT, width=3)
    draw_text(img, ex + (ew - 32) // 2, ey + eh - 14, "EXIT", KEY_TEXT, 1, 1, shadow=(20, 16, 12))
    led = (ex - 34, ey + 6)
    d.ellipse((led[0] - 5, led[1] - 5, led[0] + 5, led[1] + 5), fill=(40, 20, 16))
    d.ellipse((led[0] - 4, led[1] - 4, led[0] + 4, led[1] + 4), fill=(240, 60, 40))
    d.ellipse((led[0] - 2, led[1] - 3, led[0] + 1, led[1]), fill=(255, 170, 150))
    draw_text(img, led[0] - 42, led[1] + 9, "POWER", (90, 74, 58), 1, 1)

    # A dark line along the outline keeps the hard window edge tidy.
    edge = mask.filter(ImageFilter.MinFilter(3))
    ring = Image.eval(Image.merge("L", [mask]), lambda v: v)
    ring.paste(0, (0, 0), edge)
    img.paste(CASE_EDGE + (255,), (0, 0), ring)
    img.putalpha(mask)
    return img, mask


def draw_key(d, img, box, label):
    x0, y0, x1, y1 = box
    d.rounded_rectangle((x0, y0 + 3, x1, y1 + 3), radius=6, fill=(40, 32, 24))
    d.rounded_rectangle((x0, y0, x1, y1), radius=6, fill=KEY)
    d.rounded_rectangle((x0 + 4, y0 + 2, x1 - 4, y1 - 7), radius=4, fill=KEY_TOP)
    if label:
        w, h = text_size(label, 2, 2)
        draw_text(img, x0 + (x1 - x0 + 1 - w) // 2, y0 + 5 + (y1 - y0 - 9 - h) // 2, label, KEY_TEXT, 2, 2)


# ---- the outline -----------------------------------------------------------------------------

def outline_rects(mask):
    """The opaque outline as rectangles: rows with the same runs form one band."""
    px = mask.load()
    rows = []
    for y in range(mask.height):
        runs, x = [], 0
        while x < mask.width:
            if px[x, y]:
                start = x
                while x < mask.width and px[x, y]:
                    x += 1
                runs.append((start, x))
            else:
                x += 1
        rows.append(runs)
    rects, y = [], 0
    while y < len(rows):
        y2 = y + 1
        while y2 < len(rows) and rows[y2] == rows[y]:
            y2 += 1
        for (a, b) in rows[y]:
            rects.append((a, y, b, y2))
        y = y2
    return rects


def mask2_block(rects):
    left = min(r[0] for r in rects)
    top = min(r[1] for r in rects)
    right = max(r[2] for r in rects)
    bottom = max(r[3] for r in rects)
    data = struct.pack("<IIII", 32, 1, len(rects), 16 * len(rects))
    data += struct.pack("<iiii", left, top, right, bottom)
    for r in rects:
        data += struct.pack("<iiii", *r)
    return struct.pack("<i", len(data)) + data


# ---- buttons ---------------------------------------------------------------------------------

FW, FH = 70, 28


# The player's small keys carry a symbol, drawn on the key's face in a 28 x 21 box whose
# top-left is (0, 0): lines and polygons in face coordinates.
SYMBOLS = {
    # Back to the entry before: a bar and a triangle.
    "previous": [("rect", (8, 5, 10, 15)), ("polygon", [(20, 5), (11, 10), (20, 15)])],
    # Skip to the next entry: a triangle and a bar.
    "next": [("polygon", [(8, 5), (17, 10), (8, 15)]), ("rect", (18, 5, 20, 15))],
    # Stop: a square.
    "stop": [("rect", (9, 5, 19, 15))],
    # Shuffle: two paths crossing, both ending in an arrow head.
    "shuffle": [("line", [(5, 6), (9, 6), (17, 14), (21, 14)]), ("line", [(5, 14), (9, 14), (17, 6), (21, 6)]),
                ("polygon", [(21, 3), (24, 6), (21, 9)]), ("polygon", [(21, 11), (24, 14), (21, 17)])],
    # Repeat: a loop with an arrow head.
    "repeat": [("line", [(16, 5), (22, 5), (22, 15), (6, 15), (6, 5), (12, 5)]),
               ("polygon", [(12, 2), (16, 5), (12, 8)])],
}
SMALL_FW = 28


def draw_symbol(img, x, y, name, colour, shadow):
    d = ImageDraw.Draw(img)
    for dx, dy, col in ([(1, 1, shadow)] if shadow else []) + [(0, 0, colour)]:
        for kind, points in SYMBOLS[name]:
            if kind == "rect":
                x0, y0, x1, y1 = points
                d.rectangle((x + x0 + dx, y + y0 + dy, x + x1 + dx, y + y1 + dy), fill=col)
            else:
                moved = [(x + px + dx, y + py + dy) for px, py in points]
                if kind == "polygon":
                    d.polygon(moved, fill=col)
                else:
                    d.line(moved, fill=col, width=2)


def button_frame(label, kind, fw=FW, symbol=None):
    """One fw x 28 frame: a C64 key with its label or symbol. kind: up, disabled, pressed, hot."""
    FW = fw
    s = 4
    shape = Image.new("RGBA", (FW * s, FH * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(shape)
    palettes = {
        "up": ((34, 26, 20), KEY, KEY_TOP),
        "hot": ((34, 26, 20), (96, 80, 150), (122, 108, 196)),
        "pressed": ((34, 26, 20), (62, 50, 38), (80, 66, 52)),
        "disabled": ((96, 92, 86), (150, 146, 138), (170, 166, 158)),
    }
    rim, side, face = palettes[kind]
    press = 2 if kind == "pressed" else 0
    d.rounded_rectangle((0, (1 + press) * s, FW * s - 1, FH * s - 1), radius=7 * s, fill=rim)
    d.rounded_rectangle((s, (1 + press) * s, FW * s - 1 - s, (FH - 2) * s - 1), radius=6 * s, fill=side)
    d.rounded_rectangle((4 * s, (2 + press) * s, FW * s - 1 - 4 * s, (FH - 7 + press) * s - 1), radius=4 * s,
                        fill=face)
    img = shape.resize((FW, FH), Image.LANCZOS)
    # Fully clear where the shape is nearly clear, so the colour key stays one colour.
    px = img.load()
    for y in range(FH):
        for x in range(FW):
            if px[x, y][3] < 24:
                px[x, y] = (0, 0, 0, 0)
    text_col = {"up": KEY_TEXT, "hot": (255, 255, 240), "pressed": (210, 200, 180), "disabled": (118, 114, 108)}[kind]
    shadow = None if kind == "disabled" else (24, 18, 14)
    if symbol:
        draw_symbol(img, (FW - 28) // 2, press, symbol, text_col, shadow)
        return img
    w, h = text_size(label, 1, 2)
    x = (FW - w) // 2
    y = 2 + press + (FH - 7 - 2 - h) // 2 + 1
    draw_text(img, x, y, label, text_col, 1, 2, shadow=None if kind == "disabled" else (24, 18, 14))
    return img


def button_strip(label, fw=FW, symbol=None):
    strip = Image.new("RGBA", (4 * fw, FH), (0, 0, 0, 0))
    for i, kind in enumerate(("up", "disabled", "pressed", "hot")):
        strip.paste(button_frame(label, kind, fw, symbol), (i * fw, 0))
    return strip


# ---- the icon --------------------------------------------------------------------------------

# The icon's shapes on a 32 x 32 grid, shared by the window icon, the PNG sizes and the SVG:
# a floppy disk in the breadbin's colours with the rainbow stripe and "64" on its label.
ICON_DARK = (40, 32, 26)
ICON_INK = (190, 182, 250)
ICON_SHAPES = [
    ("round", (1, 1, 31, 31), 3, ICON_DARK),
    ("round", (2, 2, 30, 30), 2, CASE_TOP),
    ("rect", (5, 3, 27, 14), 0, SCREEN),
] + [("rect", (5, 16 + 2 * i, 27, 18 + 2 * i), 0, col) for i, col in enumerate(RAINBOW)] + [
    ("ellipse", (13, 26, 19, 30), 0, ICON_DARK),
]
ICON_TEXT = (8, 5, "64")  # left, top, text: C64 glyphs, one grid unit per glyph pixel
ICON_SIZES = (16, 32, 48, 64, 128, 256)


def icon_text_pixels():
    x0, y0, text = ICON_TEXT
    for i, ch in enumerate(text):
        for gy, row in enumerate(GLYPH_ROWS[screen_code(ch)]):
            for gx, bit in enumerate(row):
                if bit == "#":
                    yield x0 + i * 8 + gx, y0 + gy


def draw_icon_shapes(size, with_text):
    """The shapes drawn smooth (8 times supersampled) at size x size."""
    k = size * 8 / 32
    big = Image.new("RGBA", (size * 8, size * 8), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    for kind, (x0, y0, x1, y1), radius, col in ICON_SHAPES:
        box = (round(x0 * k), round(y0 * k), round(x1 * k) - 1, round(y1 * k) - 1)
        if kind == "round":
            d.rounded_rectangle(box, radius=round(radius * k), fill=col)
        elif kind == "rect":
            d.rectangle(box, fill=col)
        else:
            d.ellipse((box[0], box[1], box[2] + 1, box[3] + 1), fill=col)
    if with_text:
        for x, y in icon_text_pixels():
            d.rectangle((round(x * k), round(y * k), round((x + 1) * k) - 1, round((y + 1) * k) - 1), fill=ICON_INK)
    return big.resize((size, size), Image.LANCZOS)


def draw_icon():
    # The text goes on after scaling so that its pixels stay sharp at 32 x 32.
    img = draw_icon_shapes(32, with_text=False)
    draw_text(img, ICON_TEXT[0], ICON_TEXT[1], ICON_TEXT[2], ICON_INK, 1, 1)
    return sixteen_colours(img)


def desktop_icon(size):
    # Below 32 pixels the glyphs would be a smudge; the label stays plain.
    return draw_icon_shapes(size, with_text=size >= 32)


def icon_svg():
    def hexcol(col):
        return "#%02x%02x%02x" % col
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">',
             "<title>Quillmar</title>"]
    for kind, (x0, y0, x1, y1), radius, col in ICON_SHAPES:
        if kind == "ellipse":
            parts.append(f'<ellipse cx="{(x0 + x1) / 2:g}" cy="{(y0 + y1) / 2:g}" rx="{(x1 - x0) / 2:g}" '
                         f'ry="{(y1 - y0) / 2:g}" fill="{hexcol(col)}"/>')
        else:
            r = f' rx="{radius}"' if radius else ""
            parts.append(f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}"{r} fill="{hexcol(col)}"/>')
    path = "".join(f"M{x} {y}h1v1h-1z" for x, y in icon_text_pixels())
    parts.append(f'<path d="{path}" fill="{hexcol(ICON_INK)}" shape-rendering="crispEdges"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def write_desktop_icons():
    folder = os.path.join(HERE, "icons")
    os.makedirs(folder, exist_ok=True)
    for size in ICON_SIZES:
        desktop_icon(size).save(os.path.join(folder, f"quillmar-{size}.png"), optimize=True)
    with open(os.path.join(folder, "quillmar.svg"), "w", encoding="ascii") as f:
        f.write(icon_svg())


def sixteen_colours(img):
    """A window icon of 16 colours: 15 drawn ones and a transparent one."""
    alpha = img.getchannel("A").point(lambda v: 255 if v >= 128 else 0)
    flat = Image.new("RGB", img.size, CASE_TOP)
    flat.paste(img.convert("RGB"), (0, 0), alpha)
    colours = [ICON_DARK, (90, 76, 60), (150, 136, 112), CASE_BOTTOM, CASE_TOP, (230, 222, 200), SCREEN,
               (120, 108, 200), ICON_INK] + RAINBOW + [(0, 0, 0)]
    assert len(colours) == 15
    palette_image = Image.new("P", (1, 1))
    palette_image.putpalette([c for rgb in colours for c in rgb] + [0, 0, 0] * (256 - 15))
    pal = flat.quantize(palette=palette_image, dither=Image.Dither.NONE)
    px, apx = pal.load(), alpha.load()
    for y in range(img.height):
        for x in range(img.width):
            if not apx[x, y]:
                px[x, y] = 15
    pal.putpalette([c for rgb in colours for c in rgb] + [0, 0, 0])
    return pal


def save_exact_palette(img, path):
    """Writes an RGBA picture of at most 256 colours as a palette PNG, alpha in its tRNS chunk:
    the same pixels, and a quarter of the bytes to inflate when the window starts."""
    colours = img.getcolors(256)
    if colours is None:
        img.save(path, optimize=True)
        return
    rgba = sorted(c for _, c in colours)
    index = {c: i for i, c in enumerate(rgba)}
    pal = Image.new("P", img.size)
    pal.putdata([index[p] for p in img.getdata()])
    pal.putpalette([v for c in rgba for v in c[:3]])
    pal.save(path, optimize=True, transparency=bytes(c[3] for c in rgba))


def main():
    write_desktop_icons()
    if sys.argv[1:] == ["icons"]:
        return
    skin, mask = draw_skin()
    save_exact_palette(skin.convert("RGBA"), os.path.join(HERE, "skin.png"))
    rects = outline_rects(mask)
    with open(os.path.join(HERE, "skin.mask2"), "wb") as f:
        f.write(mask2_block(rects))
    os.makedirs(os.path.join(HERE, "buttons"), exist_ok=True)
    for label in ("ADD", "REMOVE", "EDIT", "LOAD", "RUN", "SAVE"):
        button_strip(label).save(os.path.join(HERE, "buttons", label.lower() + ".png"), optimize=True)
    for name in SYMBOLS:
        button_strip("", SMALL_FW, name).save(os.path.join(HERE, "buttons", name + ".png"), optimize=True)
    draw_icon().save(os.path.join(HERE, "icon.png"), optimize=True, transparency=15)
    print(f"skin.mask2: {len(rects)} rectangles")


if __name__ == "__main__":
    main()
