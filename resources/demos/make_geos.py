#!/usr/bin/python3
"""Writes the two GEOS files of the GEOS sample disk as convert files, which cbmconvert
turns into real GEOS files on a disk image:

  QUILLMAR ART   a geoPaint document (record file, class "Paint Image V1.1"): 640 x 192
                 pixels of rings over coloured cards, in twelve records of two card rows
  QUILLMAR NOTE  a sequential application-data file with a text and an icon of its own

Usage: make_geos.py OUTPUT_FOLDER"""
import math
import os
import sys

BLOCK = 254


def icon(draw):
    """63 bytes: 24 x 21 pixels, 3 bytes a line, bit 7 leftmost; draw(x, y) -> bool."""
    out = bytearray()
    for y in range(21):
        for bx in range(3):
            byte = 0
            for bit in range(8):
                byte = (byte << 1) | (1 if draw(bx * 8 + bit, y) else 0)
            out.append(byte)
    return bytes(out)


def picture_icon(x, y):
    frame = x in (0, 23) or y in (0, 20)
    sun = math.hypot(x - 15, y - 7) < 4
    hill = y > 14 - 3 * math.sin(x / 4.0)
    return frame or sun or hill


def note_icon(x, y):
    page = x in (3, 20) or y in (0, 20)
    lines = 5 <= x <= 18 and y % 3 == 0 and 2 < y < 19
    return page or lines


def entry_block(name, geos_type, vlir, blocks):
    """The directory entry (30 bytes, from its file type on) and the signature."""
    entry = bytearray(30)
    entry[0] = 0x83  # USR, closed
    entry[3:19] = name.encode("ascii").ljust(16, b"\xa0")
    entry[21] = 1 if vlir else 0
    entry[22] = geos_type
    entry[23:28] = bytes([103, 12, 22, 18, 0])  # 2003-12-22 18:00
    entry[28] = blocks & 0xFF
    entry[29] = blocks >> 8
    signature = b"PRG formatted GEOS file V1.0" if vlir else b"SEQ formatted GEOS file V1.0"
    return (bytes(entry) + signature).ljust(BLOCK, b"\0")


def info_block(icon_bytes, geos_type, vlir, cls, author, parent, description):
    """The info block without its two link bytes."""
    info = bytearray(BLOCK)
    info[0:3] = bytes([3, 21, 0xBF])
    info[3:66] = icon_bytes
    info[66] = 0x83
    info[67] = geos_type
    info[68] = 1 if vlir else 0
    info[75:75 + len(cls)] = cls.encode("ascii")
    info[95:95 + len(author)] = author.encode("ascii")
    info[115:115 + len(parent)] = parent.encode("ascii")
    info[158:158 + len(description)] = description.encode("ascii")
    return bytes(info)


def compact(data):
    """geoPaint compaction: runs of a repeated byte (129-255), else literal spans (1-63)."""
    out = bytearray()
    i = 0
    while i < len(data):
        run = 1
        while i + run < len(data) and data[i + run] == data[i] and run < 127:
            run += 1
        if run >= 3:
            out += bytes([128 + run, data[i]])
            i += run
            continue
        start = i
        while i < len(data) and i - start < 63:
            if i + 2 < len(data) and data[i] == data[i + 1] == data[i + 2]:
                break
            i += 1
        out += bytes([i - start]) + data[start:i]
    return bytes(out)


def rings(x, y):
    return int(math.hypot(x - 320, (y - 96) * 2) / 10) % 2 == 1


def card_ink(card, band):
    return [6, 2, 11, 9, 5, 8][(card // 14 + band) % 6]


def paint_record(band, ink=rings, colour=card_ink):
    """Two card rows of the picture (lines 16 * band to 16 * band + 15), decoded form:
    1280 bitmap bytes, 8 unused, 160 colour bytes. ink(x, y) tells the set pixels,
    colour(card, band) a card's foreground over white."""
    bitmap = bytearray()
    for card_row in range(2):
        for card in range(80):
            for line in range(8):
                y = band * 16 + card_row * 8 + line
                byte = 0
                for bit in range(8):
                    byte = (byte << 1) | (1 if ink(card * 8 + bit, y) else 0)
                bitmap.append(byte)
    colours = bytes((colour(card, band) << 4) | 1 for _ in range(2) for card in range(80))
    return bytes(bitmap) + bytes(8) + colours


def record_file(records):
    """The record table (blocks, bytes in the last block + 1) and the records, each but the
    last padded to whole blocks."""
    table = bytearray(BLOCK)
    data = bytearray()
    for i, record in enumerate(records):
        n = (len(record) + BLOCK - 1) // BLOCK
        table[2 * i] = n
        table[2 * i + 1] = len(record) - (n - 1) * BLOCK + 1
        data += record
        if i + 1 < len(records):
            data += bytes(n * BLOCK - len(record))
    for i in range(len(records), 127):
        table[2 * i + 1] = 0xFF  # no record
    blocks = 1 + sum((len(r) + BLOCK - 1) // BLOCK for r in records)
    return bytes(table) + bytes(data), blocks


def paint_document():
    records = [compact(paint_record(band)) for band in range(12)]
    body, blocks = record_file(records)
    return (entry_block("QUILLMAR ART", 7, True, blocks + 1)
            + info_block(icon(picture_icon), 7, True, "Paint Image V1.1", "Quillmar", "geoPaint    V2.0",
                         "Rings over coloured cards, drawn for the sample disk.")
            + body)


def note():
    text = (b"Quillmar shows this disk's directory with the GEOS details of its files: "
            b"their class, structure and icon.\r")
    blocks = 1 + (len(text) + BLOCK - 1) // BLOCK
    return (entry_block("QUILLMAR NOTE", 7, False, blocks)
            + info_block(icon(note_icon), 7, False, "Quill Note  V1.0", "Quillmar", "Quillmar    V1.0",
                         "A short note with an icon of its own.")
            + text)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in (("art.cvt", paint_document()), ("note.cvt", note())):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
