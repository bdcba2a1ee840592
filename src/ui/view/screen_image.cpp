/*
 * Renders a character screen as a QImage. Both screenImage overloads fill a table from pixel code
 * to colour, and draw looks up the codes of each pixel row in it.
 */
#include "ui/view/screen_image.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quillmar::ui {

namespace {
using PixelColours = std::array<QRgb, charset::kPaperPixel + 1>;

QImage draw(const charset::ScreenEditor& screen, ScreenRows rows, bool reverse, const PixelColours& colours) {
    // At least one column and one row are drawn, so an empty range still gives an image one glyph
    // in size, not a null one.
    rows.columns = std::max(1, rows.columns);
    const int width = rows.columns * charset::kGlyphSize;
    QImage image(width, std::max(1, rows.count) * charset::kGlyphSize, QImage::Format_RGB32);
    std::vector<std::uint8_t> codes(static_cast<std::size_t>(width));
    for (int y = 0; y < image.height(); ++y) {
        charset::screenPixelRow(screen, rows, reverse, y, codes);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = colours[codes[static_cast<std::size_t>(x)]];
    }
    return image;
}
}  // namespace

QColor c64Colour(std::uint8_t code) { return QColor::fromRgb(charset::c64Rgb(code) | 0xFF000000u); }

QImage screenImage(const charset::ScreenEditor& screen, ScreenRows rows, bool reverse) {
    PixelColours colours{};
    for (std::uint8_t code = 0; code < 16; ++code) colours[code] = c64Colour(code).rgb();
    colours[charset::kPaperPixel] = c64Colour(charset::kBackgroundColour).rgb();
    return draw(screen, rows, reverse, colours);
}

QImage screenImage(const charset::ScreenEditor& screen, ScreenRows rows, QColor ink, QColor paper) {
    PixelColours colours;
    // The fill must come first: it gives every code the ink, so character colours are lost, and
    // the next line then overwrites the paper's entry.
    colours.fill(ink.rgb());
    colours[charset::kPaperPixel] = paper.rgb();
    return draw(screen, rows, false, colours);
}

}  // namespace quillmar::ui
