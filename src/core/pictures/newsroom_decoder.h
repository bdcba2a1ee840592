// Newsroom pictures: loaded at $A000, their size and the start of their lines in the
// header; set bits are white.
#pragma once

#include "core/pictures/decoder.h"

namespace quillmar::pictures {

inline constexpr std::size_t kNewsroomFileArea = 20004;

bool sniffNewsroom(Bytes file, const FormatHint& hint);
std::optional<Picture> decodeNewsroom(Bytes file, const FormatHint& hint, const Definitions&, DecodeScratch& scratch);

}  // namespace quillmar::pictures
