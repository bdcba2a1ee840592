/*
 * Loads two kinds of FLI picture into Dib, each through the same path: read the stream into the
 * file area, check the load address, copy or unpack the data into scratch memory, split the bitmap
 * into planes and draw with colours looked up per cell and pixel line. The hires loader chooses
 * between two memory layouts; the 400-row loader draws two halves from one memory image. A file
 * that fails the checks is not drawn, but finishLoad still runs.
 */
#include "core/pictures/afli_picture.h"

#include <algorithm>

#include "core/pictures/cell_rules.h"
#include "core/pictures/load_scratch.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {
constexpr std::uint16_t kAfliLoadAddress = 0x4000;
constexpr std::size_t kAfliPlainLength = 16385;
constexpr std::size_t kAfliPackedStart = 35;  // packed files carry a header after the load address
constexpr std::uint8_t kAfliEscape = 0xFF;

struct AfliLayout {
    std::size_t bitmap;
    std::size_t screens;
};
constexpr AfliLayout kHfc{0x0000, 0x2000};  // Hires FLI Creator
constexpr AfliLayout kAfl{0x2000, 0x0000};  // AFLI editor

// BFLI: offsets in the copy area, whose offset 0 is C64 address 3BFF.
constexpr std::uint16_t kBfliLoadAddress = 0x3BFF;
// bfliOffset(0x3C00) is 1 and bfliOffset(0x6000) is 0x2401. An address below 0x3BFF would wrap
// round, the type being unsigned.
constexpr std::size_t bfliOffset(std::size_t address) { return address - 0x3BFF; }
constexpr int kLowerCellShift = 24;  // the lower half starts its cells 24 places early
}  // namespace

TAfliPicL::TAfliPicL()
    : PictureDecoder(kTraits, kC64Width, kC64Height, kC64Width, kC64Height) {}

void TAfliPicL::LoadFromStream(MemoryStream& stream) {
    const std::size_t n = readFileArea(stream);
    if (loadAddress() == kAfliLoadAddress) {
        // Without one of the two extensions the length decides, as the thumbnails route them.
        const AfliLayout layout = extensionIs(".afl")   ? kAfl
                                  : extensionIs(".hfc") ? kHfc
                                  : n == kAfliPlainLength ? kAfl
                                                          : kHfc;
        LoadScratch& scratch = LoadScratch::local();
        const std::span<std::uint8_t> unpacked = scratch.area(0, kUnpackedAreaSize);
        Plane& bits = scratch.plane(0, kC64Width, kC64Height);
        // Independent of the layout choice: a 16385-byte .hfc file takes kHfc and is still copied,
        // and 16386 bytes without a known extension are plain too, yet take kHfc.
        const bool plain = n == kAfliPlainLength || n == kAfliPlainLength + 1;
        RunUnpacker u(fileBytes(), unpacked, plain ? 2 : kAfliPackedStart);
        if (plain)
            u.copy(kNoLimit, kAfliPlainLength);
        else
            u.unpack({kAfliEscape}, kNoLimit, kAfliPlainLength);

        const Bytes area = unpacked;
        splitCellBitmap(bytesFrom(area, layout.bitmap), bits);
        // A hires cell takes both its colours from the screen byte, so the colour RAM and
        // background arguments are 0.
        drawHires(bits, Dib, [&](int column, int y) {
            return CellPens::of(fliScreenByte(area, layout.screens, cellIndex(column, y), y), 0, 0);
        });
    }
    finishLoad(kC64Width, kC64Height);
}

TBfliPicL::TBfliPicL()
    : PictureDecoder(kTraits, kC64Width, 2 * kC64Height, kC64Width, 2 * kC64Height) {}

void TBfliPicL::LoadFromStream(MemoryStream& stream) {
    const std::size_t n = readFileArea(stream);
    // 33795 bytes are the 2 address bytes and 33793 of data, which fill 3BFF to BFFF exactly; the
    // fixed offsets below rely on that.
    if (loadAddress() == kBfliLoadAddress && n == kFileLength) {
        LoadScratch& scratch = LoadScratch::local();
        const std::span<std::uint8_t> copy = scratch.area(0, kCopyAreaSize);
        Plane* bits[2] = {&scratch.plane(0, kC64Width, kC64Height), &scratch.plane(1, kC64Width, kC64Height)};
        RunUnpacker(fileBytes(), copy, 2).copy();
        const Bytes area = copy;
        const std::size_t colourRam = bfliOffset(0x3C00);

        // Upper half: an ordinary FLI picture.
        const std::size_t upperScreens = bfliOffset(0x4000);
        splitCellBitmap(bytesFrom(area, bfliOffset(0x6000)), *bits[0]);
        drawMulticolour(*bits[0], Dib, [&](int column, int y) {
            const int cell = cellIndex(column, y);
            return CellPens::of(fliScreenByte(area, upperScreens, cell, y),
                                byteAt(area, colourRam + static_cast<std::size_t>(cell)), 0);
        });

        // Lower half: cell n's bitmap at A000 + (8n - C0) mod 2000, its screen and colour
        // bytes at (n - 24) mod 1024.
        const auto shifted = [](int cell) { return static_cast<std::size_t>((cell - kLowerCellShift + 1024) % 1024); };
        // 0xC0 is 24 cells of 8 bytes: cell 24 starts at 0 and cell 0 at 8000. Adding 0x2000 first
        // keeps the remainder from going negative.
        splitCells(bytesFrom(area, bfliOffset(0xA000)), *bits[1], kCellsPerRow, kCellRows,
                   [](int cell) { return static_cast<std::size_t>((cell * 8 - 0xC0 + 0x2000) % 0x2000); });
        const std::size_t lowerScreens = bfliOffset(0x8000);
        drawMulticolour(
            *bits[1], Dib,
            [&](int column, int y) {
                // Cell 0 reads slot 1000 and cell 24 slot 0. The halves have separate screens but
                // one colour RAM, so upper cell 0 and lower cell 24 share a colour byte.
                const std::size_t cell = shifted(cellIndex(column, y));
                return CellPens::of(fliScreenByte(area, lowerScreens, static_cast<int>(cell), y),
                                    byteAt(area, colourRam + cell), 0);
            },
            C64Palette, {kC64Width, kC64Height, kC64Height});
    }
    finishLoad(kC64Width, 2 * kC64Height);
}

}  // namespace quillmar::pictures
