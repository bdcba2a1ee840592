/*
 * Copies a core picture into a QImage of the same size, row by row.
 */
#include "ui/view/picture_images.h"

namespace quillmar::ui {

QImage imageOf(const pictures::Picture& picture) {
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Format_RGB32 expects 0xFF in the top byte: 0x00102030 is stored as 0xFF102030.
        for (int x = 0; x < picture.width(); ++x) line[x] = 0xFF000000u | picture.pixel(x, y);
    }
    return image;
}

}  // namespace quillmar::ui
