// Loadstar pictures (".shp"): packed 320 x 200 bitmaps in hires or multicolour, loaded at
// $4000.
//
// After the load address come the mode (0 multicolour, else hires), the bitmap section's
// escape byte and, in multicolour, the background. Three packed sections follow one another
// into one buffer: the bitmap (escape from the file), the screen RAM (escape $00) and, in
// multicolour, the colour RAM (escape $FF). A section ends once the buffer reaches its end
// offset, tested before each item, so a run may push the next section along.
#pragma once

#include "core/pictures/decoder.h"

namespace quillmar::pictures {

// The longest Loadstar file.
inline constexpr std::size_t kLoadstarMaxFileSize = 10299;

bool sniffLoadstar(Bytes file, const FormatHint& hint);
std::optional<Picture> decodeLoadstar(Bytes file, const FormatHint& hint, const Definitions&, DecodeScratch& scratch);

}  // namespace quillmar::pictures
