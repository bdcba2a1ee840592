/*
 * Unpacks the file into one area, turns each of its two frames into a bit plane and then a plane
 * of colour codes, and blends the two code planes into the picture. A file with another load
 * address gets the picture back undrawn.
 */
#include "core/pictures/eci_decoder.h"

#include "core/pictures/cell_rules.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

bool sniffEci(Bytes file, const FormatHint&) { return loadAddressOf(file) == 0x4000; }

std::optional<Picture> decodeEci(Bytes whole, const FormatHint& hint, const Definitions&, DecodeScratch& scratch) {
    Picture picture = scratch.picture(kC64Width, kC64Height);
    if (!sniffEci(whole, hint)) return picture;
    const std::span<std::uint8_t> unpacked = scratch.area(0, kEciUnpackedArea);
    Plane* bits[2] = {&scratch.plane(0, kC64Width, kC64Height), &scratch.plane(1, kC64Width, kC64Height)};
    Plane* codes[2] = {&scratch.plane(2, kC64Width, kC64Height), &scratch.plane(3, kC64Width, kC64Height)};
    const Bytes file = fileArea(whole, kEciFileArea);
    // 32770 is two load address bytes plus two frames of 0x4000 bytes. Any other length is taken
    // as packed, with the escape byte at 2 and the runs from 3.
    if (whole.size() == kEciPlainLength)
        RunUnpacker(file, unpacked, 2).copy(kNoLimit, kEciPlainLength);
    else
        unpackRuns(file, 3, unpacked, {byteAt(file, 2)}, kNoLimit, kEciPlainLength);

    // Frame f: bitmap at f * 4000, its eight screens at f * 4000 + 2000.
    const Bytes u = unpacked;
    for (std::size_t f = 0; f < 2; ++f) {
        // Frame 1 has its bitmap at 0x4000 and its screens from 0x6000.
        const std::size_t base = f * 0x4000;
        splitCellBitmap(bytesFrom(u, base), *bits[f]);
        paintHires(*bits[f], *codes[f], [&](int column, int y) {
            return CellPens::of(fliScreenByte(u, base + 0x2000, cellIndex(column, y), y), 0, 0);
        });
    }
    drawInterlaced(*codes[0], *codes[1], picture);
    return picture;
}

}  // namespace quillmar::pictures
