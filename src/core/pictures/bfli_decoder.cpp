#include "core/pictures/bfli_decoder.h"

#include "core/pictures/cell_rules.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {
// Offsets in the copy area, whose offset 0 is C64 address 3BFF.
constexpr std::uint16_t kBfliLoadAddress = 0x3BFF;
constexpr std::size_t kCopyArea = 34000;
constexpr std::size_t bfliOffset(std::size_t address) { return address - 0x3BFF; }
constexpr int kLowerCellShift = 24;  // the lower half starts its cells 24 places early
}  // namespace

bool sniffBfli(Bytes file, const FormatHint&) {
    return loadAddressOf(file) == kBfliLoadAddress && file.size() == kBfliFileLength;
}

std::optional<Picture> decodeBfli(Bytes whole, const FormatHint& hint, const Definitions&, DecodeScratch& scratch) {
    Picture picture = scratch.picture(kC64Width, 2 * kC64Height);
    if (!sniffBfli(whole, hint)) return picture;
    const std::span<std::uint8_t> copy = scratch.area(0, kCopyArea);
    Plane* bits[2] = {&scratch.plane(0, kC64Width, kC64Height), &scratch.plane(1, kC64Width, kC64Height)};
    RunUnpacker(fileArea(whole, kBfliFileArea), copy, 2).copy();
    const Bytes area = copy;
    const std::size_t colourRam = bfliOffset(0x3C00);

    // Upper half: an ordinary FLI picture.
    const std::size_t upperScreens = bfliOffset(0x4000);
    splitCellBitmap(bytesFrom(area, bfliOffset(0x6000)), *bits[0]);
    drawMulticolour(*bits[0], picture, [&](int column, int y) {
        const int cell = cellIndex(column, y);
        return CellPens::of(fliScreenByte(area, upperScreens, cell, y),
                            byteAt(area, colourRam + static_cast<std::size_t>(cell)), 0);
    });

    // Lower half: cell n's bitmap at A000 + (8n - C0) mod 2000, its screen and colour bytes
    // at (n - 24) mod 1024.
    const auto shifted = [](int cell) { return static_cast<std::size_t>((cell - kLowerCellShift + 1024) % 1024); };
    splitCells(bytesFrom(area, bfliOffset(0xA000)), *bits[1], kCellsPerRow, kCellRows,
               [](int cell) { return static_cast<std::size_t>((cell * 8 - 0xC0 + 0x2000) % 0x2000); });
    const std::size_t lowerScreens = bfliOffset(0x8000);
    drawMulticolour(
        *bits[1], picture,
        [&](int column, int y) {
            const std::size_t cell = shifted(cellIndex(column, y));
            return CellPens::of(fliScreenByte(area, lowerScreens, static_cast<int>(cell), y),
                                byteAt(area, colourRam + cell), 0);
        },
        kC64Palette, {kC64Width, kC64Height, kC64Height});
    return picture;
}

}  // namespace quillmar::pictures
