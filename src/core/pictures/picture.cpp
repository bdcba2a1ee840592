/*
 * Keeps a 24-bit picture in one zero-filled block of rows stored last first, and offers clipped
 * access to it. Both sizing constructors and later size changes go through setSize, which fixes
 * the stride that rowPointer uses to find a row. Row spans, single pixels and copies all reach
 * memory through rowPointer, so the bottom-up order stays hidden from callers. The block can be
 * handed from one picture to another to reuse its capacity.
 */
#include "core/pictures/picture.h"

#include <algorithm>
#include <stdexcept>

namespace quillmar::pictures {

Picture::Picture(int width, int height, std::vector<std::uint8_t>&& storage) : pixels_(std::move(storage)) {
    // Clearing keeps the capacity. It matters for a 0 x 0 request: setSize then returns early, and
    // the old bytes would otherwise remain visible through memory().
    pixels_.clear();
    setSize(width, height);
}

std::vector<std::uint8_t> Picture::releaseStorage() noexcept {
    width_ = height_ = 0;
    stride_ = 0;
    return std::move(pixels_);
}

void Picture::setSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    // Rounds the row up to a multiple of 4: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    // Dividing the limit avoids overflow in the product, and testing height first avoids dividing
    // by zero. A refused size leaves the picture unchanged.
    if (height != 0 && stride > kMaxBytes / static_cast<std::size_t>(height))
        throw std::length_error("picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels is too large");
    // The memory is kept when it is large enough: the new picture is all black either way.
    pixels_.assign(stride * static_cast<std::size_t>(height), 0);
    width_ = width;
    height_ = height;
    stride_ = stride;
}

void Picture::clear() { std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0}); }

void Picture::clearAround(int width, int height) {
    width = std::clamp(width, 0, width_);
    height = std::clamp(height, 0, height_);
    if (width == 0 || height == 0) {
        clear();
        return;
    }
    // The rows lie last first: those below the kept part come first.
    std::fill_n(pixels_.begin(), static_cast<std::size_t>(height_ - height) * stride_, std::uint8_t{0});
    if (width == width_) return;  // row padding is never written: it is zero already
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = rowPointer(y);
        std::fill(row + static_cast<std::size_t>(width) * 3, row + static_cast<std::size_t>(width_) * 3, std::uint8_t{0});
    }
}

std::span<std::uint8_t> Picture::row(int y) {
    if (y < 0 || y >= height_) return {};
    return {rowPointer(y), static_cast<std::size_t>(width_) * 3};
}

std::span<const std::uint8_t> Picture::row(int y) const {
    if (y < 0 || y >= height_) return {};
    return {rowPointer(y), static_cast<std::size_t>(width_) * 3};
}

void Picture::setPixel(int x, int y, Rgb rgb) noexcept {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
    putPixel({rowPointer(y), static_cast<std::size_t>(width_) * 3}, x, Bgr::of(rgb));
}

Rgb Picture::pixel(int x, int y) const noexcept {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return 0;
    const std::uint8_t* p = rowPointer(y) + static_cast<std::size_t>(x) * 3;
    return static_cast<Rgb>(p[2]) << 16 | static_cast<Rgb>(p[1]) << 8 | p[0];
}

void Picture::copyFrom(const Picture& source, int x, int y) {
    // Clips in target coordinates: a 10-pixel-wide source at x = -3 fills columns 0 to 6, read
    // from source column 3 on.
    const int x0 = std::max(x, 0), x1 = std::min(x + source.width_, width_);
    const int y0 = std::max(y, 0), y1 = std::min(y + source.height_, height_);
    if (x0 >= x1 || y0 >= y1) return;
    const auto bytes = static_cast<std::size_t>(x1 - x0) * 3;
    for (int ty = y0; ty < y1; ++ty) {
        const std::uint8_t* from = source.rowPointer(ty - y) + static_cast<std::size_t>(x0 - x) * 3;
        std::copy(from, from + bytes, rowPointer(ty) + static_cast<std::size_t>(x0) * 3);
    }
}

Picture Picture::cropped(int width, int height) const {
    Picture out(std::clamp(width, 0, width_), std::clamp(height, 0, height_));
    out.copyFrom(*this, 0, 0);
    return out;
}

}  // namespace quillmar::pictures
