// Print Master graphics: 88 x 52 pixels, line j 11 bytes at 8 + 12 j.
#pragma once

#include "core/pictures/decoder.h"

namespace quillmar::pictures {

inline constexpr std::size_t kPrintMasterFileArea = 1000;

bool sniffPrintMaster(Bytes file, const FormatHint& hint);
std::optional<Picture> decodePrintMaster(Bytes file, const FormatHint& hint, const Definitions&, DecodeScratch& scratch);

}  // namespace quillmar::pictures
