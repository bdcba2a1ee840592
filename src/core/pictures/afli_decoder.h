// AFLI: hires FLI pictures, 320 x 200 single pixels with a screen RAM per pixel line of a
// cell row, loaded at $4000, in the HFC and AFL layouts, plain or packed.
#pragma once

#include "core/pictures/decoder.h"

namespace quillmar::pictures {

inline constexpr std::size_t kAfliFileArea = 24000;
inline constexpr std::size_t kAfliUnpackedArea = 20000;

bool sniffAfli(Bytes file, const FormatHint& hint);
std::optional<Picture> decodeAfli(Bytes file, const FormatHint& hint, const Definitions&, DecodeScratch& scratch);

}  // namespace quillmar::pictures
