#include "core/thumbnails/default_icon_pixels.h"
#include "core/thumbnails/thumbnail_pass.h"

#include <span>

namespace quillmar::thumbnails {
namespace {

Picture fromPixels(std::span<const std::uint32_t> pixels, int width, int height) {
    Picture p(width, height);
    std::size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width && i < pixels.size(); ++x) p.setPixel(x, y, pixels[i++]);
    return p;
}

}  // namespace

const Picture& defaultIcon() {
    static const Picture icon = fromPixels(kC64IconPixels, kIconWidth, kIconHeight);
    return icon;
}

const Picture& defaultSmallIcon() {
    static const Picture icon = fromPixels(kC64IconSmallPixels, kSmallIconSize, kSmallIconSize);
    return icon;
}

}  // namespace quillmar::thumbnails
