// FGM pictures: the width in cells at 0, the height in lines at 2-3, packed cells from 7.
#pragma once

#include "core/pictures/decoder.h"

namespace quillmar::pictures {

inline constexpr std::size_t kFgmFileArea = 24002;

bool sniffFgm(Bytes file, const FormatHint& hint);
std::optional<Picture> decodeFgm(Bytes file, const FormatHint& hint, const Definitions&, DecodeScratch& scratch);

}  // namespace quillmar::pictures
