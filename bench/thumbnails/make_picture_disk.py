#!/usr/bin/python3
"""Writes a D81 of 150 pictures for the thumbs benchmark, most of them geoPaint documents as
real collections hold them: 120 geoPaint documents (written by cbmconvert) and five each of
Koala, FLI, Art Studio, Amica, Drazlace and Doodle files (written by cc1541).

Usage: make_picture_disk.py OUTPUT.d81 (cc1541 and cbmconvert on the PATH)"""
import math
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "resources", "demos"))
sys.path.insert(0, os.path.join(here, "..", "pictures"))
import make_geos as mg  # noqa: E402
import make_pictures as mp  # noqa: E402
import make_samples as ms  # noqa: E402

PAINT_DOCUMENTS = 120
EACH_OTHER = 5


def paint_record(band, n):
    """A band of document n: a disc that moves with n, over cards of two colours."""
    cx, cy, r = 160 + (n * 37) % 320, 96, 40 + n % 50
    return mg.paint_record(band, lambda x, y: math.hypot(x - cx, (y - cy) * 2) < r,
                           lambda card, band: [6, 2, 11, 9, 5, 8][(card // 20 + band + n) % 6])


def paint_document(n):
    records = [mg.compact(paint_record(band, n)) for band in range(12)]
    body, blocks = mg.record_file(records)
    return (mg.entry_block("PAINT %03d" % n, 7, True, blocks + 1)
            + mg.info_block(mg.icon(mg.picture_icon), 7, True, "Paint Image V1.1", "Quillmar", "geoPaint    V2.0",
                            "A benchmark picture.")
            + body)


def main():
    image = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        others = [("pic%d.koa", mp.koala), ("pic%d.fli", mp.fli), ("pic%d.art", mp.art_studio),
                  ("pic%d.ami", ms.amica), ("pic%d.drl", ms.drazlace), ("pic%d.dd", mp.doodle)]
        args = ["cc1541", "-q", "-n", "pictures", "-i", "qb"]
        for pattern, make in others:
            data = make()
            for i in range(EACH_OTHER):
                name = pattern % i
                path = os.path.join(work, name)
                with open(path, "wb") as f:
                    f.write(data[:-1] + bytes([i]))  # the last byte differs, the picture stays
                args += ["-f", name, "-w", path]
        if os.path.exists(image):
            os.remove(image)
        subprocess.run(args + [image], check=True, stdout=subprocess.DEVNULL)
        documents = []
        for n in range(PAINT_DOCUMENTS):
            path = os.path.join(work, "paint%03d.cvt" % n)
            with open(path, "wb") as f:
                f.write(paint_document(n))
            documents.append(path)
        subprocess.run(["cbmconvert", "-v0", "-D8", image, "-n"] + documents, check=True)
    listing = subprocess.run(["cc1541", "-m", image], check=True, capture_output=True, text=True).stdout
    files = sum(1 for line in listing.splitlines() if line.rstrip().endswith(("prg", "usr")))
    if files != PAINT_DOCUMENTS + 6 * EACH_OTHER:
        sys.exit("the disk holds %d files, not %d" % (files, PAINT_DOCUMENTS + 6 * EACH_OTHER))


if __name__ == "__main__":
    main()
