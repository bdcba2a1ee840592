#include "core/pictures/print_shop_decoder.h"

#include "core/pictures/monochrome.h"

namespace quillmar::pictures {

// Every file is taken: its length says the size.
bool sniffPrintShop(Bytes, const FormatHint&) { return true; }

// Lines of 6 bytes (48 x 45) in a file below 574 bytes, else of 11 bytes (88 x 52).
std::optional<Picture> decodePrintShop(Bytes whole, const FormatHint&, const Definitions&, DecodeScratch& scratch) {
    const bool small = whole.size() < 574;
    const int bytesPerLine = small ? 6 : 11;
    const int lines = small ? 45 : 52;
    Plane& bits = scratch.plane(0, bytesPerLine * 8, lines);
    splitLineBitmap(bytesFrom(fileArea(whole, kPrintShopFileArea), 2), bits, bytesPerLine, lines);
    return drawBitGrid(bits, false, scratch);
}

}  // namespace quillmar::pictures
