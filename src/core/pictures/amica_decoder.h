// Amica Paint: run-length packed multicolour bitmaps loaded at $4000. The packed data unpack
// to the C64 memory from $4000: bitmap, screen RAM, colour RAM, background.
#pragma once

#include "core/pictures/decoder.h"

namespace quillmar::pictures {

// Files of this many bytes or more are not Amica pictures.
inline constexpr std::size_t kAmicaFileLimit = 10300;

bool sniffAmica(Bytes file, const FormatHint& hint);
std::optional<Picture> decodeAmica(Bytes file, const FormatHint& hint, const Definitions&, DecodeScratch& scratch);

}  // namespace quillmar::pictures
