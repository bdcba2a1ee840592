/*
 * Turns a one-bit picture, stored as lines of 11 pixel bytes spaced 12 apart, into a Picture by
 * splitting it into a bit plane from the scratch and drawing that.
 */
#include "core/pictures/print_master_decoder.h"

#include "core/pictures/monochrome.h"

namespace quillmar::pictures {

namespace {
constexpr int kBytesPerLine = 11;
constexpr int kLines = 52;
constexpr std::size_t kLineStride = 12;
constexpr std::size_t kFirstLine = 8;
// The last line needs only its 11 pixel bytes, not the twelfth: 8 + 12 * 51 + 11 = 631.
constexpr std::size_t kMinFileSize = kFirstLine + kLineStride * (kLines - 1) + kBytesPerLine;  // 631
}  // namespace

// Shorter files than the last line's end are refused.
bool sniffPrintMaster(Bytes file, const FormatHint&) { return file.size() >= kMinFileSize; }

std::optional<Picture> decodePrintMaster(Bytes whole, const FormatHint& hint, const Definitions&, DecodeScratch& scratch) {
    if (!sniffPrintMaster(whole, hint)) return std::nullopt;
    Plane& bits = scratch.plane(0, kBytesPerLine * 8, kLines);
    splitLineBitmap(bytesFrom(fileArea(whole, kPrintMasterFileArea), kFirstLine), bits, kBytesPerLine, kLines, kLineStride);
    return drawBitGrid(bits, false, scratch);
}

}  // namespace quillmar::pictures
