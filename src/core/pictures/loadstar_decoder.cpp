/*
 * Unpacks the sections into one zeroed scratch area, splits the bitmap part into a plane and draws
 * it with pens looked up per cell. A file that fails the sniff gives back the picture from the
 * scratch undrawn, not an empty optional.
 */
#include "core/pictures/loadstar_decoder.h"

#include "core/pictures/cell_rules.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {

constexpr std::uint16_t kLoadstarLoadAddress = 0x4000;
constexpr std::size_t kBitmapEnd = 8000;
constexpr std::size_t kScreenEnd = 9000;
constexpr std::size_t kColourEnd = 10000;
// Room for the last section plus the overshoot of one run of 256.
constexpr std::size_t kUnpackedSize = kColourEnd + 256;

// A count of 0 means 256, which sets the spare room: an item begun at offset 9999 can write up to
// 10254.
constexpr RunLengthScheme sectionRuns(std::uint8_t escape) {
    return {escape, RunOrder::CountValue, ZeroCount::Means256};
}

}  // namespace

bool sniffLoadstar(Bytes file, const FormatHint&) {
    return file.size() <= kLoadstarMaxFileSize && loadAddressOf(file) == kLoadstarLoadAddress;
}

std::optional<Picture> decodeLoadstar(Bytes file, const FormatHint& hint, const Definitions&, DecodeScratch& scratch) {
    Picture picture = scratch.picture(kC64Width, kC64Height);
    if (!sniffLoadstar(file, hint)) return picture;
    const bool multicolour = byteAt(file, 2) == 0;
    const std::uint8_t background = byteAt(file, 4) & 15;
    const std::span<std::uint8_t> unpacked = scratch.area(0, kUnpackedSize);
    Plane& bits = scratch.plane(0, kC64Width, kC64Height);
    // In hires there is no background byte, so byte 4 already belongs to the packed data.
    RunUnpacker sections(file, unpacked, multicolour ? 5 : 4);
    // One unpacker carries its read and write positions through these calls, so their order is
    // fixed. A bitmap run from 7990 of 20 bytes makes the screen section start at 8010.
    sections.unpack(sectionRuns(byteAt(file, 3)), kNoLimit, kBitmapEnd);
    sections.unpack(sectionRuns(0x00), kNoLimit, kScreenEnd);
    if (multicolour) sections.unpack(sectionRuns(0xFF), kNoLimit, kColourEnd);

    const Bytes u = unpacked;
    splitCellBitmap(u, bits);
    const auto pens = [&](int column, int y) {
        const auto cell = static_cast<std::size_t>(cellIndex(column, y));
        return CellPens::of(u[kBitmapEnd + cell], u[kScreenEnd + cell], background);
    };
    if (multicolour)
        drawMulticolour(bits, picture, pens);
    else
        drawHires(bits, picture, pens);
    return picture;
}

}  // namespace quillmar::pictures
