/*
 * Copies a core picture into a 32-bit QImage, one row at a time.
 */
#include "ui/view/picture_images.h"

namespace quillmar::ui {

QImage imageOf(const pictures::Picture& picture) {
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::span<const std::uint8_t> row = picture.row(y);
        for (int x = 0; x < picture.width(); ++x) {
            const auto at = static_cast<std::size_t>(x) * 3;
            // The row holds three bytes a pixel, blue first: x = 2 reads blue at 6, green at 7,
            // red at 8.
            line[x] = qRgb(row[at + 2], row[at + 1], row[at]);
        }
    }
    return image;
}

}  // namespace quillmar::ui
