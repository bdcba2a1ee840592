#include "ui/view/screen_image.h"

#include <algorithm>

#include "core/pictures/c64_palette.h"

namespace quillmar::ui {

namespace {
template <class ColourOf>
QImage draw(const charset::ScreenEditor& screen, ScreenRows rows, bool reverse, QRgb paper, ColourOf inkOf) {
    constexpr int g = charset::kGlyphSize;
    QImage image(std::max(1, rows.columns) * g, std::max(1, rows.count) * g, QImage::Format_RGB32);
    image.fill(paper);
    const charset::CharacterSet set = screen.characterSet();
    for (int r = 0; r < rows.count; ++r) {
        for (int c = 0; c < rows.columns; ++c) {
            const charset::ScreenCell& cell = screen.cell(rows.first + r, c);
            const auto code = static_cast<std::uint8_t>(cell.code ^ (reverse ? 0x80 : 0));
            const charset::Glyph& glyph = charset::glyphForScreenCode(code, set);
            const QRgb ink = inkOf(cell.colour);
            for (int y = 0; y < g; ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(r * g + y)) + c * g;
                const std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
                for (int x = 0; x < g; ++x) {
                    if (bits & (0x80 >> x)) line[x] = ink;
                }
            }
        }
    }
    return image;
}
}  // namespace

QColor c64Colour(std::uint8_t code) { return QColor::fromRgb(pictures::kC64Palette[code & 0x0F] | 0xFF000000u); }

QImage screenImage(const charset::ScreenEditor& screen, ScreenRows rows, bool reverse) {
    return draw(screen, rows, reverse, c64Colour(charset::kBackgroundColour).rgb(),
                [](std::uint8_t colour) { return c64Colour(colour).rgb(); });
}

QImage screenImage(const charset::ScreenEditor& screen, ScreenRows rows, QColor ink, QColor paper) {
    return draw(screen, rows, false, paper.rgb(), [ink](std::uint8_t) { return ink.rgb(); });
}

int usedColumns(const charset::ScreenEditor& screen, ScreenRows rows) {
    int used = 1;
    for (int r = rows.first; r < rows.first + rows.count; ++r) {
        for (int c = charset::kScreenColumns - 1; c >= used; --c) {
            const std::uint8_t code = screen.cell(r, c).code;
            if (code != 0x20 && code != 0x60) {
                used = c + 1;
                break;
            }
        }
    }
    return used;
}

}  // namespace quillmar::ui
