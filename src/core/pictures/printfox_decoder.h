// Printfox pictures: "B" (40 x 25 cells), "G" (80 x 50 cells) and "P" (its size in
// bytes 1 and 2, a zero-ended text before the data), packed with escape $9B.
#pragma once

#include "core/pictures/decoder.h"

namespace quillmar::pictures {

inline constexpr std::size_t kPrintfoxFileArea = 80000;

bool sniffPrintfox(Bytes file, const FormatHint& hint);
std::optional<Picture> decodePrintfox(Bytes file, const FormatHint& hint, const Definitions&, DecodeScratch& scratch);

}  // namespace quillmar::pictures
