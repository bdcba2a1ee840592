// Rows of a C64 screen as pixels, 8 × 8 a cell in the screen's character set: in the C64's
// colours (each cell's colour on the blue background, inside the light-blue border), or in
// two colours (ink for set pixels, paper for the rest) where a listing sits among host
// widgets. The window's C64 screen and the file manager's thumbnails both draw through here.
#pragma once

#include <cstdint>
#include <span>

#include "core/charset/screen_editor.h"
#include "core/pictures/picture.h"

namespace quillmar::charset {

// The border drawn around the cells at a zoom of 1: a hint of the C64's frame, not its width.
inline constexpr int kScreenBorderPixels = 4;

struct ScreenRows {
    int first = 0, count = 0;
    int columns = kScreenColumns;
};

// What screenPixelRow writes for a pixel a glyph leaves clear.
inline constexpr std::uint8_t kPaperPixel = 16;

// Pixel row y (0 = the first row's top) of the rows' cells, columns * 8 pixels: each pixel the
// C64 colour code of its cell where the glyph sets it, kPaperPixel where it does not. A row
// past the screen's end is blank. Pictures in any pixel format are made from these.
void screenPixelRow(const ScreenEditor& screen, ScreenRows rows, bool reverse, int y, std::span<std::uint8_t> out);

// The cells of the rows (a row past the screen's end is blank). reverse: every cell the other
// way round, as a selected line shows. border: pixels of border colour on each side.
pictures::Picture screenPicture(const ScreenEditor& screen, ScreenRows rows, bool reverse = false, int border = 0);
pictures::Picture screenPicture(const ScreenEditor& screen, ScreenRows rows, pictures::Rgb ink, pictures::Rgb paper);

// A C64 colour code's colour.
constexpr pictures::Rgb c64Rgb(std::uint8_t code) noexcept { return pictures::kC64Palette[code & 0x0F]; }

// The glyph's set pixels in ink, its top-left corner at (x, y); clipped to the picture.
void drawGlyph(pictures::Picture& picture, int x, int y, const Glyph& glyph, pictures::Rgb ink);

// The columns up to the last one any of the rows uses (a reversed blank counts), at least 1.
int usedColumns(const ScreenEditor& screen, ScreenRows rows);

}  // namespace quillmar::charset
