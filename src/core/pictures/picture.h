// A 24-bit picture with row access: what every decoder returns and every tile is.
//
// In memory the rows lie last first: picture row y (0 = top) of an H-row picture is memory
// row H - 1 - y, each padded to a multiple of 4 bytes, 3 bytes per pixel in the order blue,
// green, red. `row(y)` hides that and answers picture row y. Pixel access by coordinates ignores positions outside the picture; the row spans are
// exactly one row long, so a decoder writing through them cannot leave its row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/pictures/c64_palette.h"

namespace quillmar::pictures {

// Blue, green, red: one pixel as stored.
struct Bgr {
    std::uint8_t b = 0, g = 0, r = 0;
    static constexpr Bgr of(Rgb rgb) {
        return {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb >> 16)};
    }
};

class Picture {
public:
    // Largest picture accepted, in bytes of pixel memory; a size beyond it is refused with
    // std::length_error rather than allocated.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

    Picture() = default;
    Picture(int width, int height) { setSize(width, height); }
    // An all-black picture in memory that held another one (see DecodeScratch::picture).
    Picture(int width, int height, std::vector<std::uint8_t>&& storage);

    // Gives the pixel memory away for another picture; this one is empty after it.
    std::vector<std::uint8_t> releaseStorage() noexcept;

    // Same size: the pixels are kept. Another size: a new, all-black picture. Negative
    // sizes count as 0.
    void setSize(int width, int height);
    void clear();  // all black
    // All black but the top-left width x height pixels, which keep what they hold (for a
    // caller about to draw every one of them).
    void clearAround(int width, int height);

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    bool isNull() const noexcept { return width_ == 0 || height_ == 0; }
    std::size_t stride() const noexcept { return stride_; }

    // Picture row y (0 = top): width() pixels of 3 bytes, blue green red.
    std::span<std::uint8_t> row(int y);
    std::span<const std::uint8_t> row(int y) const;

    void setPixel(int x, int y, Rgb rgb) noexcept;
    Rgb pixel(int x, int y) const noexcept;  // 0 outside the picture

    // Copies `source` with its top-left corner at (x, y), clipped to this picture.
    void copyFrom(const Picture& source, int x = 0, int y = 0);
    // The top-left width x height part (clipped to the picture).
    Picture cropped(int width, int height) const;

    // The raw memory, last row first, stride() bytes per row.
    std::span<const std::uint8_t> memory() const noexcept { return pixels_; }

private:
    std::uint8_t* rowPointer(int y) noexcept { return pixels_.data() + static_cast<std::size_t>(height_ - 1 - y) * stride_; }
    const std::uint8_t* rowPointer(int y) const noexcept {
        return pixels_.data() + static_cast<std::size_t>(height_ - 1 - y) * stride_;
    }

    int width_ = 0;
    int height_ = 0;
    std::size_t stride_ = 0;
    std::vector<std::uint8_t> pixels_;
};

inline void putPixel(std::span<std::uint8_t> row, int x, Bgr c) noexcept {
    const auto at = static_cast<std::size_t>(x) * 3;
    if (x < 0 || at + 3 > row.size()) return;
    row[at] = c.b;
    row[at + 1] = c.g;
    row[at + 2] = c.r;
}

}  // namespace quillmar::pictures
