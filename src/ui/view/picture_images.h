// The core's pictures as QImages: 24-bit pictures (thumbnails, the default icons) and the
// one-bit GEOS icons (black on white).
#pragma once

#include <QImage>

#include "core/cbm/one_bit_icon.h"
#include "core/pictures/picture.h"

namespace quillmar::ui {

QImage imageOf(const pictures::Picture& picture);

template <int W, int H>
QImage imageOf(const cbm::OneBitIcon<W, H>& icon) {
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) image.setPixel(x, y, icon.black(x, y) ? 0xFF000000u : 0xFFFFFFFFu);
    }
    return image;
}

}  // namespace quillmar::ui
