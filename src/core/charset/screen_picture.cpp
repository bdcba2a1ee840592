#include "core/charset/screen_picture.h"

#include <algorithm>

namespace quillmar::charset {

namespace {
using pictures::Bgr;
using pictures::Picture;
using pictures::Rgb;

void fillRect(Picture& picture, int x, int y, int width, int height, Rgb rgb) {
    const Bgr c = Bgr::of(rgb);
    for (int r = std::max(0, y); r < std::min(picture.height(), y + height); ++r) {
        const std::span<std::uint8_t> row = picture.row(r);
        for (int p = std::max(0, x); p < std::min(picture.width(), x + width); ++p) pictures::putPixel(row, p, c);
    }
}

template <class InkOf>
Picture draw(const ScreenEditor& screen, ScreenRows rows, bool reverse, int border, Rgb paper, InkOf inkOf) {
    border = std::max(0, border);
    const int width = std::max(1, rows.columns) * kGlyphSize, height = std::max(1, rows.count) * kGlyphSize;
    Picture picture(width + 2 * border, height + 2 * border);
    fillRect(picture, 0, 0, picture.width(), picture.height(), c64Rgb(kBorderColour));
    fillRect(picture, border, border, width, height, paper);
    const CharacterSet set = screen.characterSet();
    for (int r = 0; r < rows.count; ++r) {
        for (int c = 0; c < rows.columns; ++c) {
            const ScreenCell& cell = screen.cell(rows.first + r, c);
            const auto code = static_cast<std::uint8_t>(cell.code ^ (reverse ? 0x80 : 0));
            drawGlyph(picture, border + c * kGlyphSize, border + r * kGlyphSize, glyphForScreenCode(code, set),
                      inkOf(cell.colour));
        }
    }
    return picture;
}
}  // namespace

void drawGlyph(Picture& picture, int x, int y, const Glyph& glyph, Rgb ink) {
    const Bgr c = Bgr::of(ink);
    for (int gy = 0; gy < kGlyphSize; ++gy) {
        const std::uint8_t bits = glyph[static_cast<std::size_t>(gy)];
        if (bits == 0 || y + gy < 0 || y + gy >= picture.height()) continue;
        const std::span<std::uint8_t> row = picture.row(y + gy);
        for (int gx = 0; gx < kGlyphSize; ++gx) {
            if (bits & (0x80 >> gx)) pictures::putPixel(row, x + gx, c);
        }
    }
}

Picture screenPicture(const ScreenEditor& screen, ScreenRows rows, bool reverse, int border) {
    return draw(screen, rows, reverse, border, c64Rgb(kBackgroundColour), [](std::uint8_t colour) { return c64Rgb(colour); });
}

Picture screenPicture(const ScreenEditor& screen, ScreenRows rows, Rgb ink, Rgb paper) {
    return draw(screen, rows, false, 0, paper, [ink](std::uint8_t) { return ink; });
}

int usedColumns(const ScreenEditor& screen, ScreenRows rows) {
    int used = 1;
    for (int r = rows.first; r < rows.first + rows.count; ++r) {
        for (int c = kScreenColumns - 1; c >= used; --c) {
            const std::uint8_t code = screen.cell(r, c).code;
            if (code != 0x20 && code != 0x60) {
                used = c + 1;
                break;
            }
        }
    }
    return used;
}

}  // namespace quillmar::charset
