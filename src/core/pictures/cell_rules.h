// The VIC colour rules shared by the bitmap formats, and drawing colour planes into a
// picture.
//
// A cell line (one pixel line of an 8 x 8 character cell) has four pens:
//   hires:       set bit -> upper (screen high nibble), clear bit -> lower (low nibble);
//   multicolour: bit pairs from bit 7, each pixel two wide: 00 background, 01 upper,
//                10 lower, 11 colour (colour-RAM low nibble).
// The paint routines ask a decoder's `pens(cellColumn, y)` once per cell line, so the
// format's memory layout (one screen, FLI's screen per line, shifted cells, fixed colours,
// the FLI-bug columns) stays in the decoder and the pixel loop stays in one place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/pictures/c64_palette.h"
#include "core/pictures/picture24.h"
#include "core/pictures/plane.h"

namespace quillmar::pictures {

inline constexpr std::size_t kBitmapBytes = 8000;     // 40 x 25 cells of 8 bytes
inline constexpr std::size_t kScreenBytes = 1000;     // one byte per cell
inline constexpr std::size_t kFliScreenStride = 0x400;  // FLI: screen RAM l at l * 0x400
inline constexpr int kCellsPerRow = 40;
inline constexpr int kCellRows = 25;
inline constexpr int kC64Width = 320;
inline constexpr int kC64Height = 200;

struct CellPens {
    std::uint8_t background = 0;
    std::uint8_t upper = 0;   // screen high nibble
    std::uint8_t lower = 0;   // screen low nibble
    std::uint8_t colour = 0;  // colour-RAM low nibble

    static constexpr CellPens of(std::uint8_t screen, std::uint8_t colourRam, std::uint8_t background) {
        return {static_cast<std::uint8_t>(background & 15), static_cast<std::uint8_t>(screen >> 4),
                static_cast<std::uint8_t>(screen & 15), static_cast<std::uint8_t>(colourRam & 15)};
    }
};

inline constexpr std::uint8_t hiresColour(bool set, std::uint8_t screen) {
    return static_cast<std::uint8_t>(set ? screen >> 4 : screen & 15);
}

// pair: the two bits, left bit high (0..3).
inline constexpr std::uint8_t multicolourColour(unsigned pair, const CellPens& p) {
    switch (pair & 3) {
        case 0: return p.background;
        case 1: return p.upper;
        case 2: return p.lower;
        default: return p.colour;
    }
}

// Cell n of cell row `row`, column `column`, 40 cells a row.
inline constexpr int cellIndex(int column, int y) { return (y / 8) * kCellsPerRow + column; }

// FLI screen selection: pixel line y takes its screen byte from screen RAM y mod 8.
inline std::uint8_t fliScreenByte(Bytes area, std::size_t firstScreen, int cell, int y) {
    return byteAt(area, firstScreen + static_cast<std::size_t>(y % 8) * kFliScreenStride + static_cast<std::size_t>(cell));
}

// Calls paintCell(in, out, pens(column, y)) for each cell line whose 8 pixels lie wholly
// inside both planes, `in` and `out` pointing at its first pixel: bounds are checked once per
// row. A last cell cut by a plane width that is no multiple of 8 is left as it was.
template <class Pens, class PaintCell>
void forEachCellLine(const Plane& bits, Plane& codes, int cellsPerRow, Pens&& pens, PaintCell&& paintCell) {
    const int rows = bits.height() < codes.height() ? bits.height() : codes.height();
    for (int y = 0; y < rows; ++y) {
        const auto in = bits.row(y);
        const auto out = codes.row(y);
        const std::size_t fit = (in.size() < out.size() ? in.size() : out.size()) / 8;
        const int cells = cellsPerRow < 0 ? 0 : static_cast<std::size_t>(cellsPerRow) < fit ? cellsPerRow : static_cast<int>(fit);
        for (int c = 0; c < cells; ++c)
            paintCell(in.data() + 8 * c, out.data() + 8 * c, pens(c, y));
    }
}

// Multicolour: codes(x, y) for x < 8 * cellsPerRow from the bit pairs of `bits`.
template <class Pens>
void paintMulticolour(const Plane& bits, Plane& codes, Pens&& pens, int cellsPerRow = kCellsPerRow) {
    forEachCellLine(bits, codes, cellsPerRow, pens, [](const std::uint8_t* in, std::uint8_t* out, const CellPens& p) {
        const std::uint8_t pen[4] = {p.background, p.upper, p.lower, p.colour};
        for (int x = 0; x < 8; x += 2) out[x] = out[x + 1] = pen[(in[x] << 1 | in[x + 1]) & 3];
    });
}

// Hires: a set bit takes the upper pen, a clear bit the lower.
template <class Pens>
void paintHires(const Plane& bits, Plane& codes, Pens&& pens, int cellsPerRow = kCellsPerRow) {
    forEachCellLine(bits, codes, cellsPerRow, pens, [](const std::uint8_t* in, std::uint8_t* out, const CellPens& p) {
        const std::uint8_t pen[2] = {p.lower, p.upper};
        for (int x = 0; x < 8; ++x) out[x] = pen[in[x] & 1];
    });
}

// Writes the colour codes of `codes` through `palette` into `picture`, plane row y going to
// picture row firstRow + y; clipped to both.
void drawCodes(const Plane& codes, Picture24& picture, const Palette& palette = C64Palette, int firstRow = 0);

struct InterlaceOptions {
    // Output pixel x blends the first frame at x with the second at x - 1 (black at x = 0).
    bool shiftSecondFrame = false;
    // Output pixels 0 .. blackColumns - 1 of every row are drawn black.
    int blackColumns = 0;
};

// Both frames' colour codes, blended through MixTable by their luma ranks.
void drawInterlaced(const Plane& first, const Plane& second, Picture24& picture, const InterlaceOptions& options = {});

}  // namespace quillmar::pictures
