/*
 * Decodes interlaced multicolour FLI by unpacking the file into an image of C64 memory, then
 * building each frame from it and blending the two. The extension picks the layout, which says
 * where the tables lie, and for Funpaint a flag byte tells plain from packed data. Each frame goes
 * from bitmap to bit plane to a plane of colour codes, and the blend needs both code planes
 * complete.
 */
#include "core/pictures/ifli_decoder.h"

#include "core/pictures/cell_rules.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {

constexpr int kFliBugColumns = 3;  // cell columns a C64 cannot colour in FLI

// Unpacked offset u is C64 address 4000 + u.
struct IfliLayout {
    std::array<std::size_t, 2> screens;
    std::array<std::size_t, 2> bitmaps;
    // Screens and bitmaps exist once per frame, but both frames share this one table.
    std::size_t colourRam;
    int splitRow;  // rows from here on take their background from the second table
    // Indexed by the part above or below splitRow, not by frame.
    std::array<std::size_t, 2> backgrounds;
};
constexpr IfliLayout kGunpaint{{0x0000, 0x4400}, {0x2000, 0x6400}, 0x4000, 177, {0x3F4F, 0x47E8}};
constexpr IfliLayout kFunpaint{{0x0000, 0x43E8}, {0x2000, 0x63E8}, 0x4000, 100, {0x3F48, 0x8328}};

constexpr std::size_t kFunpaintFlag = 16;
constexpr std::size_t kFunpaintEscape = 17;
constexpr std::size_t kFunpaintData = 18;

}  // namespace

bool sniffIfli(Bytes file, const FormatHint&) {
    return byteAt(file, 0) == 0xF0 || file.size() == 33603 || file.size() == 33602;
}

std::optional<Picture> decodeIfli(Bytes whole, const FormatHint& hint, const Definitions&, DecodeScratch& scratch) {
    Picture picture = scratch.picture(kC64Width, kC64Height);
    if (!sniffIfli(whole, hint)) return picture;
    const Bytes file = fileArea(whole, kIfliFileArea);
    const std::size_t n = whole.size();
    const bool funpaint = hint.is(".fp2") || hint.is(".fun");
    const IfliLayout& layout = funpaint ? kFunpaint : kGunpaint;
    // The tables are read at fixed offsets however little was unpacked, so this takes the cleared
    // kind of area, where a short file leaves zeros.
    const std::span<std::uint8_t> unpacked = scratch.area(0, kIfliUnpackedArea);
    Plane* bits[2] = {&scratch.plane(0, kC64Width, kC64Height), &scratch.plane(1, kC64Width, kC64Height)};
    Plane* codes[2] = {&scratch.plane(2, kC64Width, kC64Height), &scratch.plane(3, kC64Width, kC64Height)};
    if (!funpaint) {
        RunUnpacker(file, unpacked, 2).copy(n > 0 ? n - 1 : 0);  // the last byte is not picture data
    } else if (byteAt(file, kFunpaintFlag) == 0) {
        RunUnpacker(file, unpacked, kFunpaintData).copy();
    } else {
        // The last two bytes are not items.
        unpackRuns(file, kFunpaintData, unpacked, {byteAt(file, kFunpaintEscape)}, n > 2 ? n - 2 : 0);
    }

    const Bytes u = unpacked;
    const bool noBackground = hint.is(".fun");
    for (std::size_t f = 0; f < 2; ++f) {
        splitCellBitmap(bytesFrom(u, layout.bitmaps[f]), *bits[f]);
        paintMulticolour(*bits[f], *codes[f], [&](int column, int y) {
            const int cell = cellIndex(column, y);
            // In the Gunpaint layout row 176 reads offset 3FFF, the last byte before the colour
            // RAM, and row 177 continues at 47E8.
            const std::size_t bgAt = y < layout.splitRow
                                         ? layout.backgrounds[0] + static_cast<std::size_t>(y)
                                         : layout.backgrounds[1] + static_cast<std::size_t>(y - layout.splitRow);
            CellPens p = CellPens::of(fliScreenByte(u, layout.screens[f], cell, y),
                                      byteAt(u, layout.colourRam + static_cast<std::size_t>(cell)),
                                      noBackground ? 0 : byteAt(u, bgAt));
            // Only the two screen pens are replaced; pixels that use the colour RAM or the
            // background keep their colour.
            if (column < kFliBugColumns) p.upper = p.lower = kBrown;
            return p;
        });
    }
    drawInterlaced(*codes[0], *codes[1], picture);
    return picture;
}

}  // namespace quillmar::pictures
