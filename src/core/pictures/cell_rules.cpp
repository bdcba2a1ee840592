/*
 * Turns planes of colour codes into picture rows stored blue, green, red, and builds the tables of
 * ready-made pixel pairs that the header's cell painters copy from. Each drawing function first
 * converts its colours into a small table, so the loop over a row only looks up a pen and stores
 * it through writeRow.
 */
#include "core/pictures/cell_rules.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quillmar::pictures {

namespace {

// A pixel as 4 bytes, blue green red and a spare, so a row is written with one 4-byte store
// per pixel (the spare byte is overwritten by the next pixel; the last pixel stores 3).
using Pen = std::array<std::uint8_t, 4>;

Pen penOf(Rgb rgb) {
    const Bgr c = Bgr::of(rgb);
    return {c.b, c.g, c.r, 0};
}

// The pen for x lands at byte 3 * x, so a width of 320 makes 319 four-byte stores and one of
// three, 960 bytes exactly.
template <class PenAt>
void writeRow(std::uint8_t* out, int width, PenAt&& penAt) {
    // Without this a width of 0 would still store the last pixel, asking for the pen at x = -1.
    if (width <= 0) return;
    for (int x = 0; x + 1 < width; ++x, out += 3) std::memcpy(out, penAt(x).data(), 4);
    std::memcpy(out, penAt(width - 1).data(), 3);
}

}  // namespace

namespace detail {

std::array<PixelPair, 16> doubledColours(const Palette& palette) {
    std::array<PixelPair, 16> out{};
    for (std::size_t c = 0; c < out.size(); ++c) {
        const Bgr p = Bgr::of(palette[c]);
        out[c] = {p.b, p.g, p.r, p.b, p.g, p.r, 0, 0};
    }
    return out;
}

void buildHiresPairs(const Palette& palette, HiresPairs& pairs) {
    const std::array<PixelPair, 16> colours = doubledColours(palette);
    for (std::size_t lower = 0; lower < 16; ++lower)
        for (std::size_t upper = 0; upper < 16; ++upper)
            for (std::size_t bits = 0; bits < 4; ++bits) {
                // The index is laid out like a screen byte: lower 5 and upper 1 give entry 0x15,
                // where bits = 2 means an upper pixel, then a lower one. Bytes 6 and 7 stay unset,
                // as drawCellLines never leaves them in the picture.
                PixelPair& pair = pairs[lower | upper << 4][bits];
                std::memcpy(pair.data(), colours[bits & 2 ? upper : lower].data(), 3);
                std::memcpy(pair.data() + 3, colours[bits & 1 ? upper : lower].data(), 3);
            }
}

}  // namespace detail

void drawCodes(const Plane& codes, Picture& picture, const Palette& palette, int firstRow) {
    std::array<Pen, 16> pens{};
    for (std::size_t i = 0; i < pens.size(); ++i) pens[i] = penOf(palette[i]);
    const int width = std::min(codes.width(), picture.width());
    for (int y = 0; y < codes.height(); ++y) {
        auto out = picture.row(firstRow + y);
        // Rows that firstRow moves outside the picture come back empty and are skipped.
        if (out.empty()) continue;
        const std::uint8_t* in = codes.row(y).data();
        writeRow(out.data(), width, [&](int x) -> const Pen& { return pens[in[x] & 15]; });
    }
}

void drawInterlaced(const Plane& first, const Plane& second, Picture& picture) {
    std::array<std::array<Pen, 16>, 16> mix{};
    // Blending all 256 colour pairs beforehand leaves one lookup per pixel. The mix table is
    // indexed by luma rank, not by colour number.
    for (std::size_t a = 0; a < 16; ++a)
        for (std::size_t b = 0; b < 16; ++b) mix[a][b] = penOf(kMixTable[kLumaRank[a]][kLumaRank[b]]);
    const int width = std::min({first.width(), second.width(), picture.width()});
    const int height = std::min({first.height(), second.height(), picture.height()});
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* a = first.row(y).data();
        const std::uint8_t* b = second.row(y).data();
        writeRow(picture.row(y).data(), width, [&](int x) -> const Pen& { return mix[a[x] & 15][b[x] & 15]; });
    }
}

}  // namespace quillmar::pictures
