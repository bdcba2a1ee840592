#!/usr/bin/python3
"""Writes the two picture definitions files of the data folder from the table below.

tarvex.ini    is what detection reads: each definition is tied to the format's usual load
              address, so a file of that exact length and address is recognised by these
              alone, whatever its name.
tarvexshell.ini is what the definition-driven decoder reads last: one definition per
              extension, not tied to a load address (real files of several of these formats
              turn up at other addresses); "HeaderLength" 2 skips the address instead. Not
              being tied to an address, these never take part in detection.

Offsets are the file offsets of the data, counting the two load-address bytes. A background
byte at file offset F is written as F - 1 when the definition is tied to a load address and
as F - 3 when it is not (the decoder counts "BRAm1" that way); 0 means white.

Besides its own load address a format may list others it is found at in real files (with
their lengths): each gives one more detection entry in tarvex.ini, written before the
format's own entries, so that a definition read from tarvex.ini alone is still the one at the
format's own address.

"InkColour" is a key of ours: the colour (0-15) that set pixels of a hires definition without
screen RAM take (the upper pen, which screen RAM would give); 0 when absent, so definitions
without it draw set pixels black as they always did. The fixed-colour hires files (".gcd",
".fgs": set pixels white, clear black) use it with 1 and no background.
"""
import os

MC, HIRES = "mc", "hires"

# ext, name, load, lengths, mode, bitmap, screen, colour RAM, background file offset, extras,
# and other (load, lengths) pairs real files of the layout are found at
FORMATS = [
    # Interpaint multicolour files and Koala files saved at $2000 have Koala's layout.
    (".koa", "Koala Painter", 0x6000, [10003, 10006], MC, 2, 8002, 9002, 10002, {},
     [(0x4000, [10003]), (0x2000, [10003])]),
    (".pmg", "Paint Magic", 0x3F8E, [9332], MC, 116, 8308, 8119, 8116, {"OneCRam": 1}),
    # Short Art Studio files, and Interpaint hires files at $4000, have its layout.
    (".art", "Art Studio hires", 0x2000, [9009], HIRES, 2, 8002, None, None, {},
     [(0x4000, [9002, 9003, 9009]), (0x2000, [9002])]),
    (".ish", "Image System hires", 0x4000, [9194], HIRES, 2, 8194, None, None, {}),
    (".hed", "Hi-Eddi", 0x2000, [9218], HIRES, 2, 8194, None, None, {}),
    (".a64", "Wigmore Artist 64", 0x4000, [10242], MC, 2, 8194, 9218, 10241, {}),
    (".dd", "Doodle", 0x5C00, [9218, 9026], HIRES, 1026, 2, None, None, {}, [(0x0000, [9218]), (0x1C00, [9218])]),
    # Packed: escape $FE, then the value, then the count (0 writes nothing). The unpacked data
    # carry no load address: U[0] is the first byte after it.
    (".jj", "Doodle packed", 0x5C00, [], HIRES, 1026, 2, None, None, {"Packd": 1, "IfPackByte": 1, "PackByte": "$FE"}),
    (".gg", "Koala packed", 0x6000, [], MC, 2, 8002, 9002, 10002, {"Packd": 1, "IfPackByte": 1, "PackByte": "$FE"}),
    (".ism", "Image System multicolour", 0x3C00, [10218], MC, 1026, 9218, 2, 9217, {}),
    (".cdu", "CDU-Paint", 0x7EEF, [10277], MC, 275, 8275, 9275, 10275, {}),
    (".pi", "Blazing Paddles", 0xA000, [10242], MC, 2, 8194, 9218, 8066, {}),
    (".ocp", "Advanced Art Studio", 0x2000, [10018], MC, 2, 8002, 9018, 9003, {}),
    # Koala's layout, length and address: recognised by its name only, so that plain Koala files
    # keep their own extension.
    (".gig", "Gigapaint multicolour", 0x6000, [], MC, 2, 8002, 9002, 10002, {}),
    # No screen RAM: set pixels black, clear pixels in the background, which "BRAm1" 0 makes white.
    (".gih", "Gigapaint hires", 0x6000, [8002], HIRES, 2, None, None, 0, {}),
    # No screen RAM, fixed colours the other way round: set pixels white, clear black (no
    # background). Real files of this kind often have no extension, so their length and
    # address must find them.
    (".gcd", "Gigacad hires", 0x2000, [8194], HIRES, 2, None, None, None, {"InkColour": 1}),
    (".fgs", "Hires bitmap, fixed colours", 0x2000, [8002], HIRES, 2, None, None, None, {"InkColour": 1}),
]

HEADER = """; Picture format definitions: one [FormatN] section per layout, N from 1 to Num.
; {purpose}
; Written by resources/definitions/make_definitions.py; edit the table there.
"""


def section(n, ext, name, load, length, mode, bitmap, screen, colour, background, extras, any_load):
    keys = [("FileExt", ext), ("Name", name)]
    if any_load:
        keys += [("LoadAdressYes", 0), ("HeaderLength", 2)]
    else:
        keys += [("LoadAdressYes", 1), ("LoadAdress", f"${load:04X}")]
        if length:
            keys.append(("FileLength", length))
    keys += [("FileLengthYes", 0), ("Bitmap1Yes", 1), ("Bitmap1", bitmap)]
    if screen is not None:
        keys += [("VRam1Yes", 1), ("VRAm1", screen)]
    if colour is not None:
        keys += [("CRamYes", 1), ("CRAm", colour)]
    if background is not None:
        keys += [("BRam1Yes", 1), ("BRAm1", 0 if not background else background - (3 if any_load else 1))]
    keys.append(("Pixels160", 1) if mode == MC else ("Pixels320", 1))
    keys += list(extras.items())
    return f"[Format{n}]\n" + "".join(f"{k}={v}\n" for k, v in keys)


def write(path, any_load, purpose):
    sections = []
    for ext, name, load, lengths, mode, bm, scr, col, bg, extras, *found in FORMATS:
        if any_load:
            places = [(load, [None])]
        else:
            places = (found[0] if found else []) + [(load, lengths or [None])]
        for place, place_lengths in places:
            for length in place_lengths:
                sections.append((ext, name, place, length, mode, bm, scr, col, bg, extras))
    text = HEADER.format(purpose=purpose) + f"\n[Formats]\nNum={len(sections)}\n"
    for n, s in enumerate(sections, 1):
        text += "\n" + section(n, *s, any_load=any_load)
    with open(path, "w") as f:
        f.write(text)


if __name__ == "__main__":
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    write(os.path.join(data, "tarvex.ini"), False,
          "Read to recognise files: a file of a definition's FileLength loading at its LoadAdress is that format.\n"
          "; Offsets are file offsets, except BRAm1: a background byte at file offset F is written F - 1.")
    write(os.path.join(data, "tarvexshell.ini"), True,
          "Read to decode: any load address is accepted; HeaderLength 2 skips it.\n"
          "; Offsets are file offsets, except BRAm1: a background byte at file offset F is written F - 3.")
