// BFLI: a multicolour FLI picture 400 rows high, stored plainly as the C64 memory from $3BFF
// to $BFFF; the lower half is stored rotated by 24 cells.
#pragma once

#include "core/pictures/decoder.h"

namespace quillmar::pictures {

inline constexpr std::size_t kBfliFileArea = 34000;
inline constexpr std::size_t kBfliFileLength = 33795;

bool sniffBfli(Bytes file, const FormatHint& hint);
std::optional<Picture> decodeBfli(Bytes file, const FormatHint& hint, const Definitions&, DecodeScratch& scratch);

}  // namespace quillmar::pictures
