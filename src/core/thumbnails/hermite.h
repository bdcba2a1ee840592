// Shrinking a picture into a thumbnail tile: the Hermite resampler and the fitting rule.
//
// The resampler filters each axis in its own pass (columns first, then rows) with the
// Hermite kernel 2|x|³ − 3|x|² + 1 for |x| < 1, support 1.0, widened by the scale factor
// when shrinking so every source pixel contributes. Weights are normalised per output pixel,
// so flat areas keep their exact colour.
#pragma once

#include "core/pictures/picture24.h"

namespace quillmar::thumbnails {

double hermiteKernel(double x) noexcept;

// A new picture of width × height (0 in either gives an empty picture).
pictures::Picture24 resampleHermite(const pictures::Picture24& source, int width, int height);

// Where a w × h picture goes in a W × H tile: unscaled and centred when it fits, otherwise
// scaled by the larger of the two ratios (each side cut to its integer part) and centred.
// Offsets use integer division toward zero, so they can be negative.
struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool scaled = false;
};
Placement fitIntoTile(int w, int h, int tileWidth, int tileHeight) noexcept;

// Draws `picture` into `tile` as fitIntoTile places it.
void drawFitted(const pictures::Picture24& picture, pictures::Picture24& tile);

}  // namespace quillmar::thumbnails
