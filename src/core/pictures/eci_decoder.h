// ECI: interlaced hires FLI, two frames loaded at $4000 drawn as the blend of both, plain or
// packed.
#pragma once

#include "core/pictures/decoder.h"

namespace quillmar::pictures {

inline constexpr std::size_t kEciFileArea = 33000;
inline constexpr std::size_t kEciUnpackedArea = 33000;
inline constexpr std::size_t kEciPlainLength = 32770;

bool sniffEci(Bytes file, const FormatHint& hint);
std::optional<Picture> decodeEci(Bytes file, const FormatHint& hint, const Definitions&, DecodeScratch& scratch);

}  // namespace quillmar::pictures
