/*
 * Decodes a hires FLI file into a 320 x 200 picture. The load address admits the file, and its
 * extension or length picks the layout. The data are then copied or unpacked into a scratch area,
 * the bitmap is split into a plane, and the pixels are coloured from the screen RAM of their line.
 * A file with another load address yields the scratch picture undrawn, not nullopt.
 */
#include "core/pictures/afli_decoder.h"

#include "core/pictures/cell_rules.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {
constexpr std::uint16_t kAfliLoadAddress = 0x4000;
constexpr std::size_t kAfliPlainLength = 16385;
constexpr std::size_t kAfliPackedStart = 35;  // packed files carry a header after the load address
constexpr std::uint8_t kAfliEscape = 0xFF;

// Offsets into the unpacked area, whose offset 0 is C64 address $4000: kHfc has its bitmap at
// $4000 and its screens at $6000, kAfl the reverse.
struct AfliLayout {
    std::size_t bitmap;
    std::size_t screens;
};
constexpr AfliLayout kHfc{0x0000, 0x2000};  // Hires FLI Creator
constexpr AfliLayout kAfl{0x2000, 0x0000};  // AFLI editor
}  // namespace

bool sniffAfli(Bytes file, const FormatHint&) { return loadAddressOf(file) == kAfliLoadAddress; }

std::optional<Picture> decodeAfli(Bytes whole, const FormatHint& hint, const Definitions&, DecodeScratch& scratch) {
    Picture picture = scratch.picture(kC64Width, kC64Height);
    if (!sniffAfli(whole, hint)) return picture;
    const Bytes file = fileArea(whole, kAfliFileArea);
    const std::size_t n = whole.size();
    // Without one of the two extensions the length decides, as the thumbnails route them.
    const AfliLayout layout = hint.is(".afl")       ? kAfl
                              : hint.is(".hfc")     ? kHfc
                              : n == kAfliPlainLength ? kAfl
                                                      : kHfc;
    const std::span<std::uint8_t> unpacked = scratch.area(0, kAfliUnpackedArea);
    Plane& bits = scratch.plane(0, kC64Width, kC64Height);
    // Both lengths include the two address bytes, leaving 16383 or 16384 bytes to copy.
    const bool plain = n == kAfliPlainLength || n == kAfliPlainLength + 1;
    RunUnpacker u(file, unpacked, plain ? 2 : kAfliPackedStart);
    if (plain)
        u.copy(kNoLimit, kAfliPlainLength);
    else
        u.unpack({kAfliEscape}, kNoLimit, kAfliPlainLength);

    const Bytes area = unpacked;
    splitCellBitmap(bytesFrom(area, layout.bitmap), bits);
    drawHires(bits, picture, [&](int column, int y) {
        return CellPens::of(fliScreenByte(area, layout.screens, cellIndex(column, y), y), 0, 0);
    });
    return picture;
}

}  // namespace quillmar::pictures
