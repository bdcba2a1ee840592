// FLI: multicolour FLI pictures (160 x 200 double-width pixels, a screen RAM per pixel line
// of a cell row), in the layouts of several FLI editors, chosen by the extension and the
// load address, stored plainly or packed (forward with an escape byte, or backward for .flp).
#pragma once

#include "core/pictures/decoder.h"

namespace quillmar::pictures {

inline constexpr std::size_t kFliFileArea = 24000;
inline constexpr std::size_t kFliUnpackedArea = 20000;

bool sniffFli(Bytes file, const FormatHint& hint);
std::optional<Picture> decodeFli(Bytes file, const FormatHint& hint, const Definitions&, DecodeScratch& scratch);

}  // namespace quillmar::pictures
