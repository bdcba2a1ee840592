/*
 * Renders rows of a ScreenEditor as a picture in two steps. screenPixelRow turns one pixel line
 * into codes, the cell's colour where a glyph bit is set and kPaperPixel elsewhere; draw then
 * looks the codes up in a colour table and adds the border. The screenPicture overloads build that
 * table, either from the C64 colours or from one ink and one paper. drawGlyph and usedColumns
 * stand apart from this path.
 */
#include "core/charset/screen_picture.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quillmar::charset {

namespace {
using pictures::Bgr;
using pictures::Picture;
using pictures::Rgb;

// Each pixel code's colour: the 16 C64 colours, then the paper.
using PixelColours = std::array<Bgr, kPaperPixel + 1>;

// Sizes are clamped, so an empty range still gives one cell. 40 columns by 25 rows with a border
// of 16 make 352 x 232 pixels.
Picture draw(const ScreenEditor& screen, ScreenRows rows, bool reverse, int border, const PixelColours& colours) {
    border = std::max(0, border);
    rows.columns = std::max(1, rows.columns);
    const int width = rows.columns * kGlyphSize, height = std::max(1, rows.count) * kGlyphSize;
    Picture picture(width + 2 * border, height + 2 * border);
    const Bgr frame = Bgr::of(c64Rgb(kBorderColour));
    std::vector<std::uint8_t> codes(static_cast<std::size_t>(width), kPaperPixel);
    for (int y = 0; y < picture.height(); ++y) {
        const std::span<std::uint8_t> row = picture.row(y);
        const bool inside = y >= border && y < border + height;
        if (inside) screenPixelRow(screen, rows, reverse, y - border, codes);
        for (int x = 0; x < picture.width(); ++x) {
            const bool cell = inside && x >= border && x < border + width;
            pictures::putPixel(row, x, cell ? colours[codes[static_cast<std::size_t>(x - border)]] : frame);
        }
    }
    return picture;
}
}  // namespace

void screenPixelRow(const ScreenEditor& screen, ScreenRows rows, bool reverse, int y, std::span<std::uint8_t> out) {
    const int row = rows.first + y / kGlyphSize, line = y % kGlyphSize;
    const CharacterSet set = screen.characterSet();
    const int columns = std::min(rows.columns, static_cast<int>(out.size()) / kGlyphSize);
    for (int c = 0; c < columns; ++c) {
        const ScreenCell& cell = screen.cell(row, c);
        // Flipping the bit, not setting it, turns cells that were already reversed back to normal.
        const auto code = static_cast<std::uint8_t>(cell.code ^ (reverse ? 0x80 : 0));
        const std::uint8_t bits = glyphForScreenCode(code, set)[static_cast<std::size_t>(line)];
        std::uint8_t* at = out.data() + static_cast<std::size_t>(c) * kGlyphSize;
        for (int x = 0; x < kGlyphSize; ++x) at[x] = bits & (0x80 >> x) ? (cell.colour & 0x0F) : kPaperPixel;
    }
}

void drawGlyph(Picture& picture, int x, int y, const Glyph& glyph, Rgb ink) {
    const Bgr c = Bgr::of(ink);
    for (int gy = 0; gy < kGlyphSize; ++gy) {
        const std::uint8_t bits = glyph[static_cast<std::size_t>(gy)];
        // Rows above or below the picture are skipped; clear bits leave the picture as it was.
        if (bits == 0 || y + gy < 0 || y + gy >= picture.height()) continue;
        const std::span<std::uint8_t> row = picture.row(y + gy);
        for (int gx = 0; gx < kGlyphSize; ++gx) {
            if (bits & (0x80 >> gx)) pictures::putPixel(row, x + gx, c);
        }
    }
}

Picture screenPicture(const ScreenEditor& screen, ScreenRows rows, bool reverse, int border) {
    PixelColours colours{};
    for (std::uint8_t code = 0; code < 16; ++code) colours[code] = Bgr::of(c64Rgb(code));
    colours[kPaperPixel] = Bgr::of(c64Rgb(kBackgroundColour));
    return draw(screen, rows, reverse, border, colours);
}

Picture screenPicture(const ScreenEditor& screen, ScreenRows rows, Rgb ink, Rgb paper) {
    PixelColours colours;
    // All cell colours share the one ink; the paper must be set after the fill, which overwrites
    // its entry too.
    colours.fill(Bgr::of(ink));
    colours[kPaperPixel] = Bgr::of(paper);
    return draw(screen, rows, false, 0, colours);
}

int usedColumns(const ScreenEditor& screen, ScreenRows rows) {
    int used = 1;
    for (int r = rows.first; r < rows.first + rows.count; ++r) {
        // Scans from the right and stops at the widest column found so far: after a row ending in
        // column 9, used is 10 and later rows are searched only from 39 down to 10.
        for (int c = kScreenColumns - 1; c >= used; --c) {
            const std::uint8_t code = screen.cell(r, c).code;
            // Both plain spaces count as empty, 0x60 being what byte 0xA0 shows as; a reversed
            // space is visible and counts as used.
            if (code != 0x20 && code != 0x60) {
                used = c + 1;
                break;
            }
        }
    }
    return used;
}

}  // namespace quillmar::charset
