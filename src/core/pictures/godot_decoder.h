// GoDot 4-bit pictures ("GOD0", 320 x 200) and clips ("GOD1", W x H tiles of 8 x 8 pixels).
// Every pixel is a luma rank of its own; the data are run-length packed and fill the tiles
// left to right, then top to bottom.
#pragma once

#include "core/pictures/decoder.h"

namespace quillmar::pictures {

inline constexpr std::size_t kGodotFileArea = 200000;
// Pixel values decoded; a clip beyond 4001 tiles is cut after them.
inline constexpr std::size_t kGodotValueArea = 256064;

bool sniffGodot(Bytes file, const FormatHint& hint);
std::optional<Picture> decodeGodot(Bytes file, const FormatHint& hint, const Definitions&, DecodeScratch& scratch);

}  // namespace quillmar::pictures
