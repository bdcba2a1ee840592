// Rows of a C64 screen as a picture, 8 × 8 pixels a cell: in the C64's colours, or in two
// colours of the host's (ink for set pixels, paper for the rest) where a listing sits among
// host widgets.
#pragma once

#include <QColor>
#include <QImage>

#include "core/charset/screen_editor.h"

namespace quillmar::ui {

struct ScreenRows {
    int first = 0, count = 0;
    int columns = charset::kScreenColumns;
};

// reverse: every cell the other way round, as a selected row shows.
QImage screenImage(const charset::ScreenEditor& screen, ScreenRows rows, bool reverse = false);
QImage screenImage(const charset::ScreenEditor& screen, ScreenRows rows, QColor ink, QColor paper);

// A C64 colour code's colour.
QColor c64Colour(std::uint8_t code);

// The columns up to the last one any of the rows uses (a reversed blank counts), at least 1.
int usedColumns(const charset::ScreenEditor& screen, ScreenRows rows);

}  // namespace quillmar::ui
