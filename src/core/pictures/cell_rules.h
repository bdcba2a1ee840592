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

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/pictures/c64_palette.h"
#include "core/pictures/picture.h"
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
// row. A last cell cut by the colour plane's width (no multiple of 8) is painted as far as
// the plane reaches, so every column of a picture of any width gets its colour.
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
        const std::size_t cut = 8 * static_cast<std::size_t>(cells);
        if (cells < cellsPerRow && cut < out.size() && cut + 8 <= in.size()) {
            std::uint8_t line[8];
            paintCell(in.data() + cut, line, pens(cells, y));
            std::copy_n(line, out.size() - cut, out.data() + cut);
        }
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
void drawCodes(const Plane& codes, Picture& picture, const Palette& palette = kC64Palette, int firstRow = 0);

// Painting and drawing in one go, for a single bitmap: the picture gets what paintMulticolour
// (paintHires) would paint into a cleared colour plane of area.width x area.height and
// drawCodes would then draw from it, without the plane and pixel by pixel work. Pixels of
// the area no cell line paints take palette colour 0.
struct DrawArea {
    int width = kC64Width;
    int height = kC64Height;
    int firstRow = 0;  // picture row of the area's top
};

namespace detail {

// Two pixels as stored, blue green red each (2 spare bytes).
using PixelPair = std::array<std::uint8_t, 8>;

// Colour c of a palette as a pixel pair of that colour twice.
std::array<PixelPair, 16> doubledColours(const Palette& palette);
// The four pixel pairs a hires cell line can show, [lower | upper << 4][left bit << 1 | right bit].
using HiresPairs = std::array<std::array<PixelPair, 4>, 256>;
void buildHiresPairs(const Palette& palette, HiresPairs& pairs);

// The bit pairs of a cell line's 8 bit-plane bytes (bit 0 of each), left pair in bits 0-1 of
// the result, the next pair in bits 16-17 and so on.
inline std::uint64_t bitPairs(const std::uint8_t* bits) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t v;
        std::memcpy(&v, bits, 8);
        v &= 0x0101010101010101u;
        return (v << 1 | v >> 8) & 0x0003000300030003u;
    } else {
        std::uint64_t out = 0;
        for (int k = 0; k < 4; ++k)
            out |= static_cast<std::uint64_t>((bits[2 * k] & 1) << 1 | (bits[2 * k + 1] & 1)) << (16 * k);
        return out;
    }
}

// Draws the cell lines forEachCellLine visits, each through the 4 pixel pairs pairsOf(c, y)
// gives for bit pairs 00..11, clipped to the picture; the rest of the area is drawn in
// `blank`.
template <class PairsOf>
void drawCellLines(const Plane& bits, Picture& picture, const DrawArea& area, int cellsPerRow,
                   const PixelPair& blank, PairsOf&& pairsOf) {
    const int width = area.width < picture.width() ? area.width : picture.width();
    if (width <= 0) return;
    for (int y = 0; y < area.height; ++y) {
        const std::span<std::uint8_t> row = picture.row(area.firstRow + y);
        if (row.empty()) continue;
        std::uint8_t* out = row.data();
        int painted = 0;
        if (y < bits.height()) {
            const std::span<const std::uint8_t> in = bits.row(y);
            // An area width that is no multiple of 8 cuts its last cell, which is drawn too.
            const std::size_t areaCells = (static_cast<std::size_t>(area.width) + 7) / 8;
            const std::size_t fit = in.size() / 8 < areaCells ? in.size() / 8 : areaCells;
            const int cells = cellsPerRow < 0 ? 0 : static_cast<std::size_t>(cellsPerRow) < fit ? cellsPerRow : static_cast<int>(fit);
            const int whole = cells < width / 8 ? cells : width / 8;  // cells wholly inside the picture
            for (int c = 0; c < whole; ++c) {
                const PixelPair* pairs = pairsOf(c, y);
                const std::uint64_t k = bitPairs(in.data() + 8 * c);
                std::uint8_t* px = out + 24 * c;
                // 8-byte stores, each one's spare bytes overwritten by the next pair.
                std::memcpy(px, pairs[k & 3].data(), 8);
                std::memcpy(px + 6, pairs[k >> 16 & 3].data(), 8);
                std::memcpy(px + 12, pairs[k >> 32 & 3].data(), 8);
                std::memcpy(px + 18, pairs[k >> 48 & 3].data(), 6);
            }
            painted = 8 * whole;
            if (whole < cells && painted < width) {  // a cell cut by the picture's right edge
                const PixelPair* pairs = pairsOf(whole, y);
                const std::uint64_t k = bitPairs(in.data() + painted);
                for (int x = 0; painted + x < width; ++x)
                    std::memcpy(out + 3 * (painted + x), pairs[k >> (16 * (x / 2)) & 3].data() + 3 * (x & 1), 3);
                painted = width;
            }
        }
        for (int x = painted; x < width; ++x) std::memcpy(out + 3 * x, blank.data(), 3);
    }
}

}  // namespace detail

template <class Pens>
void drawMulticolour(const Plane& bits, Picture& picture, Pens&& pens, const Palette& palette = kC64Palette,
                     const DrawArea& area = {}, int cellsPerRow = kCellsPerRow) {
    const std::array<detail::PixelPair, 16> colours = detail::doubledColours(palette);
    detail::PixelPair cell[4];
    detail::drawCellLines(bits, picture, area, cellsPerRow, colours[0], [&](int column, int y) {
        const CellPens& p = pens(column, y);
        cell[0] = colours[p.background & 15];
        cell[1] = colours[p.upper & 15];
        cell[2] = colours[p.lower & 15];
        cell[3] = colours[p.colour & 15];
        return cell;
    });
}

template <class Pens>
void drawHires(const Plane& bits, Picture& picture, Pens&& pens, const Palette& palette = kC64Palette,
               const DrawArea& area = {}, int cellsPerRow = kCellsPerRow) {
    detail::HiresPairs pairs;
    detail::buildHiresPairs(palette, pairs);
    detail::drawCellLines(bits, picture, area, cellsPerRow, pairs[0][0], [&](int column, int y) {
        const CellPens& p = pens(column, y);
        return pairs[static_cast<std::size_t>((p.lower & 15) | (p.upper & 15) << 4)].data();
    });
}

// Both frames' colour codes, blended through kMixTable by their luma ranks.
void drawInterlaced(const Plane& first, const Plane& second, Picture& picture);

}  // namespace quillmar::pictures
