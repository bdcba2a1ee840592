#!/usr/bin/python3
"""Writes the small C64 files of the sampler disk into sampler/: two BASIC programs
tokenised here and a SEQ text. Run again after editing a program; the build puts the
files on sampler.d64 with cc1541."""
import pathlib

TOKENS = {"PRINT": 0x99, "CHR$": 0xC7, "FOR": 0x81, "TO": 0xA4, "TAB(": 0xA3, "NEXT": 0x82,
          "POKE": 0x97, "AND": 0xAF, "GOTO": 0x89, "REM": 0x8F, "GET": 0xA1, "IF": 0x8B,
          "THEN": 0xA7, "END": 0x80, "+": 0xAA, "=": 0xB2}


def tokenise(text):
    out, i, quoted = bytearray(), 0, False
    while i < len(text):
        if text[i] == '"':
            quoted = not quoted
        if not quoted:
            for word, token in TOKENS.items():
                if text.startswith(word, i):
                    out.append(token)
                    i += len(word)
                    break
            else:
                out.append(ord(text[i]))
                i += 1
        else:
            out.append(ord(text[i]))
            i += 1
    return bytes(out)


def basic(lines):
    address, body = 0x0801, bytearray()
    for number, text in lines:
        line = number.to_bytes(2, "little") + tokenise(text) + b"\0"
        address += 2 + len(line)
        body += address.to_bytes(2, "little") + line
    return b"\x01\x08" + bytes(body) + b"\0\0"


here = pathlib.Path(__file__).parent / "sampler"
here.mkdir(exist_ok=True)
(here / "hello.prg").write_bytes(basic([
    (10, 'PRINT CHR$(147)"QUILLMAR SAMPLER"'),
    (20, 'FOR I=1 TO 12:PRINT TAB(I)"HELLO, C64!":NEXT'),
]))
(here / "border.prg").write_bytes(basic([
    (10, "REM FLASH THE BORDER UNTIL A KEY IS PRESSED"),
    (20, "POKE 53280,I AND 15:I=I+1"),
    (30, 'GET K$:IF K$="" THEN 20'),
    (40, "POKE 53280,14:END"),
]))
(here / "readme.seq").write_bytes(b"THIS DISK WAS MADE FOR THE QUILLMAR\rDIRECTORY VIEW. LOAD \"HELLO\",8 AND\rRUN IT.\r")
