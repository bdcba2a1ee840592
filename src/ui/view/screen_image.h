// Rows of a C64 screen as a QImage, 8 x 8 pixels a cell: the core's pixel rows
// (core/charset/screen_picture.h) in the widgets' colours, in the C64's colours or in two
// colours of the host's (ink for set pixels, paper for the rest) where a listing sits among
// host widgets.
#pragma once

#include <QColor>
#include <QImage>

#include "core/charset/screen_picture.h"

namespace quillmar::ui {

using charset::ScreenRows;
using charset::usedColumns;

// reverse: every cell the other way round, as a selected row shows.
QImage screenImage(const charset::ScreenEditor& screen, ScreenRows rows, bool reverse = false);
QImage screenImage(const charset::ScreenEditor& screen, ScreenRows rows, QColor ink, QColor paper);

// A C64 colour code's colour.
QColor c64Colour(std::uint8_t code);

}  // namespace quillmar::ui
