#include "core/pictures/newsroom_decoder.h"

#include "core/pictures/monochrome.h"

namespace quillmar::pictures {

bool sniffNewsroom(Bytes file, const FormatHint&) { return loadAddressOf(file) == 0xA000; }

// Bytes 4-5 and 6-7 give the height and width, byte 8 (and 9) where the lines start.
std::optional<Picture> decodeNewsroom(Bytes whole, const FormatHint& hint, const Definitions&, DecodeScratch& scratch) {
    if (!sniffNewsroom(whole, hint)) return std::nullopt;
    const Bytes file = fileArea(whole, kNewsroomFileArea);
    const int height = roundUpToCell(byteAt(file, 5) - byteAt(file, 4));
    const int width = roundUpToCell(byteAt(file, 7) - byteAt(file, 6) + 1);
    const std::uint8_t blocks = byteAt(file, 8);
    // Byte 8 = 0 with byte 9 other than 0 or $FF is not a known header; it is read as the
    // plain 26-byte one.
    const std::size_t start = blocks > 0 ? 26 + 13u * blocks : byteAt(file, 9) == 0xFF ? 10 : 26;
    Plane& bits = scratch.plane(0, width, height);
    splitLineBitmap(bytesFrom(file, start), bits, width / 8, height);
    Picture picture = drawBitGrid(bits, true, scratch);
    if (picture.isNull()) return std::nullopt;
    return picture;
}

}  // namespace quillmar::pictures
