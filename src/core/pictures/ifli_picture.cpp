/*
 * Holds two loaders for pictures made of two alternating FLI frames, one multicolour and one
 * hires. Both unpack the file into a zeroed scratch area laid out like C64 memory, turn each
 * frame's bitmap into a plane of colour codes, and blend the two planes into Dib. They share the
 * per-thread scratch: planes 0 and 1 hold the bits, 2 and 3 the codes, so all four stay valid
 * until the blend. Data that are not recognised skip the drawing but still pass through
 * finishLoad.
 */
#include "core/pictures/ifli_picture.h"

#include <algorithm>

#include "core/pictures/cell_rules.h"
#include "core/pictures/load_scratch.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {

constexpr int kFliBugColumns = 3;  // cell columns a C64 cannot colour in FLI
constexpr int kFliBugPixels = kFliBugColumns * 8;

// Unpacked offset u is C64 address 4000 + u.
struct IfliLayout {
    std::array<std::size_t, 2> screens;
    std::array<std::size_t, 2> bitmaps;
    std::size_t colourRam;
    int splitRow;  // rows from here on take their background from the second table
    // These two entries belong to the rows above and below splitRow, unlike the arrays above,
    // which have one entry per frame.
    std::array<std::size_t, 2> backgrounds;
};
constexpr IfliLayout kGunpaint{{0x0000, 0x4400}, {0x2000, 0x6400}, 0x4000, 177, {0x3F4F, 0x47E8}};
constexpr IfliLayout kFunpaint{{0x0000, 0x43E8}, {0x2000, 0x63E8}, 0x4000, 100, {0x3F48, 0x8328}};

constexpr std::size_t kFunpaintFlag = 16;
constexpr std::size_t kFunpaintEscape = 17;
constexpr std::size_t kFunpaintData = 18;

}  // namespace

TIfliPicL::TIfliPicL()
    : PictureDecoder(kTraits, kC64Width, kC64Height, kC64Width, kC64Height) {}

void TIfliPicL::LoadFromStream(MemoryStream& stream) {
    Dib.setSize(kC64Width, kC64Height);
    width_ = kC64Width;
    height_ = kC64Height;
    const std::size_t n = readFileArea(stream);
    const Bytes file = fileBytes();
    // Either the first byte or one of two exact lengths is enough; the extension plays no part in
    // this test, it only selects the layout.
    if (byteAt(file, 0) == 0xF0 || n == 33603 || n == 33602) {
        const bool funpaint = extensionIs(".fp2") || extensionIs(".fun");
        const IfliLayout& layout = funpaint ? kFunpaint : kGunpaint;
        LoadScratch& scratch = LoadScratch::local();
        const std::span<std::uint8_t> unpacked = scratch.area(0, kUnpackedAreaSize);
        Plane* bits[2] = {&scratch.plane(0, kC64Width, kC64Height), &scratch.plane(1, kC64Width, kC64Height)};
        Plane* codes[2] = {&scratch.plane(2, kC64Width, kC64Height), &scratch.plane(3, kC64Width, kC64Height)};
        if (!funpaint) {
            // The test for 0 keeps the unsigned subtraction from wrapping round to a huge limit.
            RunUnpacker(file, unpacked, 2).copy(n > 0 ? n - 1 : 0);  // the last byte is not picture data
        } else if (byteAt(file, kFunpaintFlag) == 0) {
            RunUnpacker(file, unpacked, kFunpaintData).copy();
        } else {
            // The last two bytes are not items.
            unpackRuns(file, kFunpaintData, unpacked, {byteAt(file, kFunpaintEscape)}, n > 2 ? n - 2 : 0);
        }

        const Bytes u = unpacked;
        const bool noBackground = extensionIs(".fun");
        const bool bugColours = FliBugMode == 1;
        for (std::size_t f = 0; f < 2; ++f) {
            splitCellBitmap(bytesFrom(u, layout.bitmaps[f]), *bits[f]);
            paintMulticolour(*bits[f], *codes[f], [&](int column, int y) {
                const int cell = cellIndex(column, y);
                // In the Funpaint layout row 99 reads offset 3FAB and row 100 starts the second
                // table at 8328.
                const std::size_t bgAt = y < layout.splitRow
                                             ? layout.backgrounds[0] + static_cast<std::size_t>(y)
                                             : layout.backgrounds[1] + static_cast<std::size_t>(y - layout.splitRow);
                // The row is passed along with the cell because FLI switches screens on every
                // line, so a cell's pens differ from line to line.
                CellPens p = CellPens::of(fliScreenByte(u, layout.screens[f], cell, y),
                                          byteAt(u, layout.colourRam + static_cast<std::size_t>(cell)),
                                          noBackground ? 0 : byteAt(u, bgAt));
                if (bugColours && column < kFliBugColumns) p.upper = p.lower = kBrown;
                return p;
            });
        }
        // Mode 2 works on the output rather than on the pens, so the first 24 pixels turn black
        // whichever pen they use.
        drawInterlaced(*codes[0], *codes[1], Dib,
                       {.shiftSecondFrame = ShiftSecondFrame, .blackColumns = FliBugMode == 2 ? kFliBugPixels : 0});
    }
    finishLoad(kC64Width, kC64Height);
}

TEciPicL::TEciPicL()
    : PictureDecoder(kTraits, kC64Width, kC64Height, kC64Width, kC64Height) {}

void TEciPicL::LoadFromStream(MemoryStream& stream) {
    const std::size_t n = readFileArea(stream);
    Dib.setSize(kC64Width, kC64Height);
    // The bitmap and screen offsets below count from this address, so a file for another address
    // is not drawn.
    if (loadAddress() == 0x4000) {
        LoadScratch& scratch = LoadScratch::local();
        const std::span<std::uint8_t> unpacked = scratch.area(0, kUnpackedAreaSize);
        Plane* bits[2] = {&scratch.plane(0, kC64Width, kC64Height), &scratch.plane(1, kC64Width, kC64Height)};
        Plane* codes[2] = {&scratch.plane(2, kC64Width, kC64Height), &scratch.plane(3, kC64Width, kC64Height)};
        const Bytes file = fileBytes();
        // A plain file is the 2 address bytes plus two frames of 4000 hex bytes, 2 + 32768 =
        // 32770. Any other length is taken as packed, with the escape byte at offset 2 and the
        // runs from offset 3.
        if (n == kPlainLength)
            RunUnpacker(file, unpacked, 2).copy(kNoLimit, kPlainLength);
        else
            unpackRuns(file, 3, unpacked, {byteAt(file, 2)}, kNoLimit, kPlainLength);

        // Frame f: bitmap at f * 4000, its eight screens at f * 4000 + 2000.
        const Bytes u = unpacked;
        // Frame 1 has its bitmap at 4000 and its screens from 6000 up to 7FFF, which still lies
        // inside the 33000 bytes of the area.
        for (std::size_t f = 0; f < 2; ++f) {
            const std::size_t base = f * 0x4000;
            splitCellBitmap(bytesFrom(u, base), *bits[f]);
            paintHires(*bits[f], *codes[f], [&](int column, int y) {
                // Hires pixels choose between the two halves of the screen byte only, so colour
                // RAM and background are passed as 0.
                return CellPens::of(fliScreenByte(u, base + 0x2000, cellIndex(column, y), y), 0, 0);
            });
        }
        drawInterlaced(*codes[0], *codes[1], Dib, {.shiftSecondFrame = false, .blackColumns = FliBugMode == 2 ? kFliBugPixels : 0});
    }
    finishLoad(kC64Width, kC64Height);
}

}  // namespace quillmar::pictures
