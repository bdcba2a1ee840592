#!/usr/bin/python3
"""Builds the C64 directory font (TrueType) from the glyph table of core/charset.

usage: make_font.py <charset_font_table executable> <output font file>

The table lists one code point per line with its eight glyph rows. Each set pixel becomes a
square of 100 units on an em of 1100: at the directory's font height of 11 px one glyph pixel is
one screen pixel (eight pixels of glyph, three of line spacing), and at 22, 33 ... px it is a
whole multiple. Row 7 of a glyph hangs below the baseline, like the C64's descenders.
"""
import os
import subprocess
import sys

import fontforge

FACE = "CBM-Directory-Charset/zr!"
UNIT = 100
EM = 11 * UNIT
ASCENT = 9 * UNIT
DESCENT = 2 * UNIT
GLYPH_TOP = 7 * UNIT  # top of glyph row 0 above the baseline
ADVANCE = 8 * UNIT


def main():
    table_exe, out_path = sys.argv[1], sys.argv[2]
    table = subprocess.run([table_exe], check=True, capture_output=True, text=True).stdout

    font = fontforge.font()
    font.encoding = "UnicodeFull"
    font.familyname = FACE
    font.fullname = FACE
    font.fontname = "CBM-Directory-Charset-zr"
    font.weight = "Regular"
    font.copyright = "Drawn for Quillmar"
    font.em = EM
    font.ascent = ASCENT
    font.descent = DESCENT
    for attr, value in (("os2_winascent", ASCENT), ("os2_windescent", DESCENT),
                        ("os2_typoascent", ASCENT), ("os2_typodescent", -DESCENT),
                        ("hhea_ascent", ASCENT), ("hhea_descent", -DESCENT),
                        ("os2_typolinegap", 0), ("hhea_linegap", 0)):
        setattr(font, attr, value)
    for flag in ("os2_winascent_add", "os2_windescent_add", "os2_typoascent_add",
                 "os2_typodescent_add", "hhea_ascent_add", "hhea_descent_add"):
        setattr(font, flag, False)

    notdef = font.createChar(-1, ".notdef")
    notdef.width = ADVANCE

    for line in table.splitlines():
        fields = line.split()
        if len(fields) != 9:
            raise SystemExit(f"bad table line: {line!r}")
        code = int(fields[0], 16)
        rows = [int(f, 16) for f in fields[1:]]
        glyph = font.createChar(code, f"uni{code:04X}")
        pen = glyph.glyphPen()
        for y, row in enumerate(rows):
            x = 0
            while x < 8:
                if row & (0x80 >> x):
                    start = x
                    while x < 8 and row & (0x80 >> x):
                        x += 1
                    top = GLYPH_TOP - y * UNIT
                    left, right, bottom = start * UNIT, x * UNIT, top - UNIT
                    pen.moveTo((left, bottom))
                    pen.lineTo((left, top))
                    pen.lineTo((right, top))
                    pen.lineTo((right, bottom))
                    pen.closePath()
                else:
                    x += 1
        pen = None
        glyph.removeOverlap()
        glyph.correctDirection()
        glyph.width = ADVANCE

    tmp = out_path + ".tmp.ttf"
    os.makedirs(os.path.dirname(out_path) or ".", exist_ok=True)
    font.generate(tmp)
    os.replace(tmp, out_path)


if __name__ == "__main__":
    main()
