// Rows of a C64 screen as a QImage: the core's screen picture (core/charset/screen_picture.h)
// in the form the widgets draw.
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
