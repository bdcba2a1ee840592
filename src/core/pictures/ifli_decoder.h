// Interlaced multicolour FLI: two FLI frames a C64 shows alternately, drawn as the blend of
// both (kMixTable of the two frames' luma ranks), in the Gunpaint and Funpaint II layouts
// (".fp2" and ".fun" pick Funpaint; ".fun" draws background 0 instead of the per-line table).
// The three leftmost cell columns, which a C64 cannot colour in FLI, are drawn brown.
#pragma once

#include "core/pictures/decoder.h"

namespace quillmar::pictures {

inline constexpr std::size_t kIfliFileArea = 35000;
inline constexpr std::size_t kIfliUnpackedArea = 35000;

bool sniffIfli(Bytes file, const FormatHint& hint);
std::optional<Picture> decodeIfli(Bytes file, const FormatHint& hint, const Definitions&, DecodeScratch& scratch);

}  // namespace quillmar::pictures
