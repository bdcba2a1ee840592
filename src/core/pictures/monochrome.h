// What the one-bit graphics of the print and publishing programs share: a grid of bits of the
// picture's own size drawn in black and white. Their decoders (Printfox, FGM, Print Shop,
// Print Master, Newsroom) have nothing to draw for data they refuse.
#pragma once

#include "core/pictures/decode_scratch.h"

namespace quillmar::pictures {

// The grid as a picture; setBitsWhite picks the ink (Newsroom), else set bits are black.
Picture drawBitGrid(const Plane& bits, bool setBitsWhite, DecodeScratch& scratch);

inline int roundUpToCell(int v) { return v <= 0 ? 0 : (v + 7) / 8 * 8; }

}  // namespace quillmar::pictures
