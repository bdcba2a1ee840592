// Shrinking a picture into a thumbnail tile: the Hermite resampler and the fitting rule.
//
// The resampler filters each axis in its own pass (columns first, then rows) with the
// Hermite kernel 2|x|³ − 3|x|² + 1 for |x| < 1, support 1.0, widened by the scale factor
// when shrinking so every source pixel contributes. Weights are normalised per output pixel,
// so flat areas keep their exact colour.
#pragma once

#include <cstddef>
#include <vector>

#include "core/pictures/picture.h"

namespace quillmar::thumbnails {

double hermiteKernel(double x) noexcept;

// Work memory of the resampler, kept by a caller that shrinks picture after picture: the
// float rows and the taps of the last axis sizes.
struct ResampleScratch {
    struct AxisTaps;
    ResampleScratch();
    ~ResampleScratch();
    ResampleScratch(const ResampleScratch&) = delete;
    ResampleScratch& operator=(const ResampleScratch&) = delete;

    std::vector<float> ring;
    std::vector<int> ringRow;
    std::vector<float> tall;
    std::vector<AxisTaps> taps;
    std::size_t nextTaps = 0;
};

// A new picture of width × height (0 in either gives an empty picture).
pictures::Picture resampleHermite(const pictures::Picture& source, int width, int height, ResampleScratch& scratch);
pictures::Picture resampleHermite(const pictures::Picture& source, int width, int height);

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
void drawFitted(const pictures::Picture& picture, pictures::Picture& tile, ResampleScratch& scratch);

}  // namespace quillmar::thumbnails
