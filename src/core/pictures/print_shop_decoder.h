// Print Shop graphics: 48 x 45 or 88 x 52 pixels, lines of 6 or 11 bytes after the load
// address.
#pragma once

#include "core/pictures/decoder.h"

namespace quillmar::pictures {

inline constexpr std::size_t kPrintShopFileArea = 1000;

bool sniffPrintShop(Bytes file, const FormatHint& hint);
std::optional<Picture> decodePrintShop(Bytes file, const FormatHint& hint, const Definitions&, DecodeScratch& scratch);

}  // namespace quillmar::pictures
