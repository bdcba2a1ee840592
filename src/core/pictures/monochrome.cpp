/*
 * Draws the bits as colour codes 0 and 1 through a palette copy, whose first two entries are
 * swapped for black ink.
 */
#include "core/pictures/monochrome.h"

#include <utility>

#include "core/pictures/cell_rules.h"

namespace quillmar::pictures {

Picture drawBitGrid(const Plane& bits, bool setBitsWhite, DecodeScratch& scratch) {
    Palette ink = kC64Palette;
    if (!setBitsWhite) std::swap(ink[0], ink[1]);
    Picture picture = scratch.picture(bits.width(), bits.height());
    drawCodes(bits, picture, ink);
    return picture;
}

}  // namespace quillmar::pictures
