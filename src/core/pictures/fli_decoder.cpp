/*
 * Picks a memory layout from the extension and the load address, brings the data into the unpacked
 * area, and draws the cells from the offsets of that layout. sniffFli and decodeFli both go
 * through chooseLayout, so a file is accepted and decoded by the same rules. The layout also names
 * the lengths at which a file counts as plain; with any other length it is unpacked, backward for
 * .flp and forward for the rest.
 */
#include "core/pictures/fli_decoder.h"

#include <algorithm>

#include "core/pictures/cell_rules.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {

enum class Background { Black, UnpackedByte, LastFileByte };

// Offsets count from the first byte after the load address.
struct FliLayout {
    // chooseLayout fills these fields by position, so their order must match its lists.
    bool matched = false;
    bool anyLoadAddress = false;
    std::uint16_t loadAddress = 0;
    std::uint16_t otherLoadAddress = 0;  // a second accepted load address (0: none)
    std::size_t plainLength = 0;         // whole-file length of a plain file
    std::size_t otherPlainLength = 0;    // a second plain length (0: none)
    std::size_t bitmap = 0;
    std::size_t screens = 0;
    std::size_t colourRam = 0;
    Background background = Background::Black;
    std::size_t backgroundByte = 0;
};

// The rules apply in order; each one that matches replaces what earlier ones set.
FliLayout chooseLayout(const auto& isExt, std::uint16_t load) {
    FliLayout l;
    const bool mcs = isExt(".mcs");
    if (isExt(".drl") || isExt(".dlp"))  // Drazlace-style FLI
        l = {true, false, 0x5800, 0, 18242, 0, 0x0800, 0x0400, 0x0000, Background::UnpackedByte, 0x2740};
    if (mcs)
        l = {true, false, 0x4000, 0x3C00, 17410, 0, 0x2000, 0x0000, 0x4000, Background::LastFileByte, 0};
    // .mcs is left out because its own rule already accepts 0x3C00, as the second load address,
    // with other offsets.
    if (load == 0x3C00 && !mcs)  // FLI Graph / Blackmail
        l = {true, false, 0x3C00, 0, 17409, 17218, 0x2400, 0x0400, 0x0000, Background::Black, 0};
    // The right side is built before the assignment, so l still holds the earlier values: 17218
    // after the 0x3C00 rule, 0 otherwise.
    if (isExt(".flp"))  // keeps the second plain length an earlier rule set
        l = {true, true, 0, 0, 17220, l.otherPlainLength, 0x2400, 0x0400, 0x0000, Background::Black, 0};
    // This layout loads 0x100 lower than the 0x3C00 one and its offsets are 0x100 larger, so the
    // bitmap lies at the same address: 0x3B00 + 0x2500 and 0x3C00 + 0x2400 are both 0x6000.
    if (load == 0x3B00)  // FLI Designer
        l = {true, false, 0x3B00, 0, 17474, 17218, 0x2500, 0x0500, 0x0100, Background::Black, 0};
    if (load == 0x3FF0)
        l = {true, false, 0x3FF0, 0, 17409, 17218, 0x2400, 0x0400, 0x0000, Background::Black, 0};
    return l;
}

}  // namespace

bool sniffFli(Bytes file, const FormatHint& hint) {
    const std::uint16_t load = loadAddressOf(file);
    const auto isExt = [&](std::string_view e) { return hint.is(e); };
    const FliLayout layout = chooseLayout(isExt, load);
    // An extension alone is not enough: a .drl file loading at 0x4000 finds a layout but is
    // refused, as that layout wants 0x5800. One loading at 0x3C00 passes, because the later rule
    // has replaced the layout.
    return layout.matched && (layout.anyLoadAddress || isExt(".flp") || load == layout.loadAddress ||
                              (layout.otherLoadAddress != 0 && load == layout.otherLoadAddress));
}

std::optional<Picture> decodeFli(Bytes whole, const FormatHint& hint, const Definitions&, DecodeScratch& scratch) {
    Picture picture = scratch.picture(kC64Width, kC64Height);
    if (!sniffFli(whole, hint)) return picture;
    const Bytes file = fileArea(whole, kFliFileArea);
    const std::size_t n = whole.size();
    const auto isExt = [&](std::string_view e) { return hint.is(e); };
    const FliLayout layout = chooseLayout(isExt, loadAddressOf(file));
    const bool flp = isExt(".flp");
    const std::span<std::uint8_t> unpacked = scratch.area(0, kFliUnpackedArea);
    Plane& bits = scratch.plane(0, kC64Width, kC64Height);
    const bool mcs = isExt(".mcs");
    const std::uint8_t escape = (mcs || flp) ? byteAt(file, 2) : 0xFF;
    // Only the exact file length tells plain from packed: at load address 0x3C00 both 17409 and
    // 17218 bytes are plain. A second length of 0 means none and must not be compared.
    const bool plain = n == layout.plainLength || (layout.otherPlainLength != 0 && n == layout.otherPlainLength);
    if (plain) {
        RunUnpacker(file, unpacked, 2).copy(kNoLimit, layout.plainLength);
    } else if (flp) {
        // Without the load address, 17220 bytes leave 17218, the last of them at 17217, which is
        // the position passed here. The test keeps the unsigned subtraction from wrapping.
        if (layout.plainLength >= 3) unpackBackwardRuns(file, 18, unpacked, layout.plainLength - 3, escape);
    } else {
        // For .mcs the runs follow the escape byte at 2.
        const std::size_t start = mcs ? 3 : isExt(".dlp") ? 16 : 35;
        RunLengthScheme scheme{escape};
        if (mcs) scheme.escapeRunsBelow = 4;
        unpackRuns(file, start, unpacked, scheme, kNoLimit, layout.plainLength);
    }

    const Bytes u = unpacked;
    splitCellBitmap(bytesFrom(u, layout.bitmap), bits);
    std::uint8_t background = 0;
    if (layout.background == Background::UnpackedByte) background = byteAt(u, layout.backgroundByte);
    // Read from the whole file and not from the bounded file area, so it is the real last byte at
    // any length.
    if (layout.background == Background::LastFileByte && n > 0) background = whole[n - 1];
    // The screen byte changes with each pixel line, while the colour RAM byte is shared by all
    // lines of a cell.
    drawMulticolour(bits, picture, [&](int column, int y) {
        const int cell = cellIndex(column, y);
        return CellPens::of(fliScreenByte(u, layout.screens, cell, y),
                            byteAt(u, layout.colourRam + static_cast<std::size_t>(cell)), background);
    });
    return picture;
}

}  // namespace quillmar::pictures
