/*
 * Unpacks a run-length packed cell bitmap into scratch memory, splits it into a bit plane and
 * draws that. The first byte selects the size, the start of the packed data, the tail in which no
 * item may start, and the run scheme.
 */
#include "core/pictures/printfox_decoder.h"

#include <algorithm>

#include "core/pictures/cell_rules.h"
#include "core/pictures/monochrome.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {
constexpr std::size_t kUnpackedSize = 80000;
}  // namespace

// All pack with escape $9B; "B" and "G" carry a two-byte count. Items start only before the
// last 5 ("B", "G") or 9 ("P") bytes.
bool sniffPrintfox(Bytes file, const FormatHint&) {
    const std::uint8_t kind = byteAt(file, 0);
    return kind == 'B' || kind == 'G' || kind == 'P';
}

std::optional<Picture> decodePrintfox(Bytes whole, const FormatHint& hint, const Definitions&, DecodeScratch& scratch) {
    if (!sniffPrintfox(whole, hint)) return std::nullopt;
    const Bytes file = fileArea(whole, kPrintfoxFileArea);
    const std::uint8_t kind = byteAt(file, 0);
    int columns = kind == 'B' ? 40 : 80;
    int rows = kind == 'B' ? 25 : 50;
    std::size_t start = 1;
    std::size_t tail = 5;
    RunLengthScheme scheme{0x9B, RunOrder::CountValue, ZeroCount::Nothing, true};
    if (kind == 'P') {
        rows = byteAt(file, 1);
        columns = byteAt(file, 2);
        // Without a zero byte the start becomes the file size, so nothing is unpacked.
        const auto end = file.size() > 3 ? std::find(file.begin() + 3, file.end(), 0) : file.end();
        start = end == file.end() ? file.size() : static_cast<std::size_t>(end - file.begin()) + 1;
        tail = 9;
        // Leaving out the fourth value sets wideCount back to false, so these runs take three
        // bytes.
        scheme = {0x9B, RunOrder::CountValue, ZeroCount::Means256};
    }
    const std::span<std::uint8_t> unpacked = scratch.area(0, kUnpackedSize);
    // A file no longer than the tail gets an end of 0, where the bare subtraction would wrap to a
    // huge one.
    unpackRuns(file, start, unpacked, scheme, file.size() > tail ? file.size() - tail : 0);
    Plane& bits = scratch.plane(0, columns * 8, rows * 8);
    splitCellBitmap(unpacked, bits, columns, rows);
    Picture picture = drawBitGrid(bits, false, scratch);
    if (picture.isNull()) return std::nullopt;
    return picture;
}

}  // namespace quillmar::pictures
