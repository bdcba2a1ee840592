#include "core/pictures/fgm_decoder.h"

#include <algorithm>

#include "core/pictures/cell_rules.h"
#include "core/pictures/monochrome.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {
constexpr std::size_t kUnpackedSize = 24002;
constexpr int kCell = 8;
}  // namespace

// Every file is taken: its header says the size.
bool sniffFgm(Bytes, const FormatHint&) { return true; }

// A control byte below 128 copies that many bytes, one of 128 or more repeats the next byte
// (control - 128) times.
std::optional<Picture> decodeFgm(Bytes whole, const FormatHint&, const Definitions&, DecodeScratch& scratch) {
    const Bytes file = fileArea(whole, kFgmFileArea);
    const int columns = byteAt(file, 0);
    int height = byteAt(file, 2) | byteAt(file, 3) << 8;
    // Lines below what the unpacked area can fill would only ever be blank: a damaged
    // height must not make a picture of hundreds of megabytes.
    if (columns > 0) {
        const auto bytesPerCellRow = static_cast<std::size_t>(columns) * kCell;
        const auto reachable = static_cast<int>((kUnpackedSize + bytesPerCellRow - 1) / bytesPerCellRow) * kCell;
        height = std::min(height, reachable);
    }

    const std::span<std::uint8_t> unpacked = scratch.area(0, kUnpackedSize);
    RunUnpacker out({}, unpacked);
    for (std::size_t p = 7; p < file.size() && out.writePosition() < unpacked.size();) {
        const std::uint8_t control = file[p];
        if (control < 128) {
            for (std::size_t i = 1; i <= control; ++i) out.put(byteAt(file, p + i));
            p += 1 + control;
        } else {
            out.fill(control - 128u, byteAt(file, p + 1));
            p += 2;
        }
    }
    Plane& bits = scratch.plane(0, columns * kCell, height);
    splitCellBitmap(unpacked, bits, columns, height / kCell);
    Picture picture = drawBitGrid(bits, false, scratch);
    if (picture.isNull()) return std::nullopt;
    return picture;
}

}  // namespace quillmar::pictures
