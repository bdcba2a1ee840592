#!/usr/bin/python3
"""Writes the disks the build checks the directory with, besides the samples:

  make_checks.py art CC1541 OUT.d64        a disk whose directory is a picture (written by cc1541)
  make_checks.py names OUT_FOLDER          GEOS files with mixed-case ASCII names, as convert files
  make_checks.py track42 PRG OUT.d64       42 tracks, a file on track 41, the map of 36-42 at 0xC0
  make_checks.py track42errors PRG OUT.d64 the same with error bytes and no map past track 35
  make_checks.py zip OUT.zip DISK...       a zip of disks
"""
import os
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_geos  # noqa: E402  (the GEOS convert-file writer of the samples)

# The picture, sixteen characters a line, drawn with the C64's graphics characters. Each line
# becomes a directory entry of no blocks, as directory art is made.
ART_KEY = {
    "╭": 0xD5, "╮": 0xC9, "╰": 0xCA, "╯": 0xCB, "─": 0xC0, "│": 0xDD,
    "●": 0xD1, "╱": 0xCE, "╲": 0xCD, "╳": 0xD6, "▒": 0xA6, " ": 0x20,
}
ART = [
    "╭──────────────╮",
    "│ ●    ╱╲      │",
    "│     ╱  ╲ ╱╲  │",
    "│  ╱╲╱    ╳  ╲ │",
    "│ ╱ ╱      ╲  ╲│",
    "│▒▒▒▒▒▒▒▒▒▒▒▒▒▒│",
    "│  QUILLMAR 64 │",
    "╰──────────────╯",
]


def petscii_line(line):
    out = bytearray()
    for ch in line:
        out.append(ART_KEY[ch] if ch in ART_KEY else ord(ch))
    assert len(out) == 16, line
    return bytes(out)


def cc1541_name(raw):
    """cc1541 takes any byte as #xx in a name."""
    return "".join(f"#{b:02x}" for b in raw)


def art(cc1541, out):
    if os.path.exists(out):
        os.remove(out)
    args = [cc1541, "-q", "-n", cc1541_name(b"  DIRECTORY ART "), "-i", "qm 2a"]
    for line in ART:
        args += ["-f", cc1541_name(petscii_line(line)), "-T", "DEL", "-L", "-N"]
    subprocess.run(args + [out], check=True)


def names(folder):
    """Two GEOS files whose names and classes are ASCII with small letters; one has no
    application class at all."""
    os.makedirs(folder, exist_ok=True)
    text = b"GEOS names are ASCII: this disk shows them as GEOS does.\r"
    blocks = 1 + (len(text) + make_geos.BLOCK - 1) // make_geos.BLOCK
    files = {
        "desk.cvt": make_geos.entry_block("GeoDesk64_en", 6, False, blocks)
        + make_geos.info_block(make_geos.icon(make_geos.note_icon), 6, False, "Quill Desk  V1.0", "Quillmar", "",
                               "An application named in small letters.")
        + text,
        "notes.cvt": make_geos.entry_block("Notes_de", 7, False, blocks)
        + make_geos.info_block(make_geos.icon(make_geos.note_icon), 7, False, "Quill Note  V1.0", "Quillmar",
                               "Quillmar    V1.0", "A note in small letters.")
        + text,
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


# --- 42 tracks -----------------------------------------------------------------------------

def sectors_on(track):
    return 21 if track <= 17 else 19 if track <= 24 else 18 if track <= 30 else 17


def offset(track, sector):
    return (sum(sectors_on(t) for t in range(1, track)) + sector) * 256


def track42(prg_path, out, errors):
    prg = open(prg_path, "rb").read()
    image = bytearray(offset(43, 0))
    used = {(18, 0), (18, 1)}

    def write_file(first_track, data):
        """Consecutive sectors of one track, each linked to the next."""
        chunks = [data[i:i + 254] for i in range(0, len(data), 254)] or [b""]
        for n, chunk in enumerate(chunks):
            at = offset(first_track, n)
            last = n + 1 == len(chunks)
            image[at] = 0 if last else first_track
            image[at + 1] = len(chunk) + 1 if last else n + 1
            image[at + 2:at + 2 + len(chunk)] = chunk
            used.add((first_track, n))
        return len(chunks)

    files = [("NEAR", 1), ("FAR OUT", 41)]
    directory = offset(18, 1)
    image[directory] = 0
    image[directory + 1] = 0xFF
    for slot, (name, first_track) in enumerate(files):
        blocks = write_file(first_track, prg)
        e = directory + 32 * slot
        image[e + 2] = 0x82
        image[e + 3] = first_track
        image[e + 4] = 0
        image[e + 5:e + 21] = name.encode("ascii").ljust(16, b"\xa0")
        image[e + 30] = blocks

    header = offset(18, 0)
    image[header:header + 4] = bytes([18, 1, 0x41, 0])

    def entry(track):
        free = [s for s in range(sectors_on(track)) if (track, s) not in used]
        bits = sum(1 << s for s in free)
        return bytes([len(free), bits & 0xFF, (bits >> 8) & 0xFF, bits >> 16])

    for t in range(1, 36):
        image[header + 4 * t:header + 4 * t + 4] = entry(t)
    image[header + 0x90:header + 0xAB] = b"\xa0" * 27
    image[header + 0x90:header + 0x90 + 10] = b"42 TRACKS "
    image[header + 0xA2:header + 0xA7] = b"QM\xa02A"
    if not errors:
        for t in range(36, 43):
            image[header + 0xC0 + 4 * (t - 36):header + 0xC0 + 4 * (t - 35)] = entry(t)
    else:
        image += bytes([1]) * 802  # one error byte a sector: all read fine
    with open(out, "wb") as f:
        f.write(image)


def zip_disks(out, disks):
    tmp = out + ".tmp"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as z:
        for disk in disks:
            z.write(disk, os.path.basename(disk))
    os.replace(tmp, out)


def main():
    what, args = sys.argv[1], sys.argv[2:]
    if what == "art":
        art(args[0], args[1])
    elif what == "names":
        names(args[0])
    elif what in ("track42", "track42errors"):
        track42(args[0], args[1], what == "track42errors")
    elif what == "zip":
        zip_disks(args[0], args[1:])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
