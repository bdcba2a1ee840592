/*
 * Unpacks a run-length packed multicolour picture into a scratch area, splits its bitmap into a
 * plane and draws it with screen and colour bytes per cell and one background for the whole
 * picture. A file that fails sniffAmica yields the scratch picture undrawn, not nullopt.
 */
#include "core/pictures/amica_decoder.h"

#include "core/pictures/cell_rules.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {

constexpr std::uint16_t kAmicaLoadAddress = 0x4000;
constexpr RunLengthScheme kAmicaRuns{0xC2, RunOrder::CountValue, ZeroCount::Nothing};
// Unpacking stops after the item that reaches this many bytes; a run may pass it.
constexpr std::size_t kUnpackedLimit = 10001;
// Leaves room past the limit: a run of 255 begun at 10000 bytes ends at 10255.
constexpr std::size_t kUnpackedArea = 12064;
constexpr std::size_t kScreenOffset = 8000;
constexpr std::size_t kColourOffset = 9000;
constexpr std::size_t kBackgroundOffset = 10000;

}  // namespace

bool sniffAmica(Bytes file, const FormatHint&) {
    return file.size() < kAmicaFileLimit && loadAddressOf(file) == kAmicaLoadAddress;
}

std::optional<Picture> decodeAmica(Bytes file, const FormatHint& hint, const Definitions&, DecodeScratch& scratch) {
    Picture picture = scratch.picture(kC64Width, kC64Height);
    if (!sniffAmica(file, hint)) return picture;
    const std::span<std::uint8_t> unpacked = scratch.area(0, kUnpackedArea);
    Plane& bits = scratch.plane(0, kC64Width, kC64Height);
    unpackRuns(file, 2, unpacked, kAmicaRuns, kNoLimit, kUnpackedLimit);
    splitCellBitmap(unpacked, bits);
    // Offset 10000 is the 10001st byte, the last one the unpacking limit asks for. The mask keeps
    // a colour code from 0 to 15: 0xF6 gives 6.
    const std::uint8_t background = unpacked[kBackgroundOffset] & 15;
    drawMulticolour(bits, picture, [&](int column, int y) {
        const auto cell = static_cast<std::size_t>(cellIndex(column, y));
        return CellPens::of(unpacked[kScreenOffset + cell], unpacked[kColourOffset + cell], background);
    });
    return picture;
}

}  // namespace quillmar::pictures
