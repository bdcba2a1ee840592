#include "ui/view/screen_image.h"

#include "ui/view/picture_images.h"

namespace quillmar::ui {

QColor c64Colour(std::uint8_t code) { return QColor::fromRgb(charset::c64Rgb(code) | 0xFF000000u); }

QImage screenImage(const charset::ScreenEditor& screen, ScreenRows rows, bool reverse) {
    return imageOf(charset::screenPicture(screen, rows, reverse));
}

QImage screenImage(const charset::ScreenEditor& screen, ScreenRows rows, QColor ink, QColor paper) {
    return imageOf(charset::screenPicture(screen, rows, ink.rgb() & 0xFFFFFFu, paper.rgb() & 0xFFFFFFu));
}

}  // namespace quillmar::ui
