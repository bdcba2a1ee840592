/*
 * Sizes the one-byte-per-pixel planes and fills them from C64 bitmaps stored by cell or by line.
 * Both split functions need a plane resized beforehand; they skip rows it lacks and leave pixels
 * beyond the bitmap's reach unchanged.
 */
#include "core/pictures/plane.h"

#include <algorithm>
#include <stdexcept>

namespace quillmar::pictures {

void Plane::resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Dividing back reveals a product that wrapped round, before any member changes.
    if (height != 0 && count / static_cast<std::size_t>(height) != static_cast<std::size_t>(width))
        throw std::length_error("plane too large");
    // Clears even when the size stays the same, unlike Picture::setSize.
    values_.assign(count, 0);
    width_ = width;
    height_ = height;
}

void Plane::clear() noexcept { std::fill(values_.begin(), values_.end(), std::uint8_t{0}); }

std::span<std::uint8_t> Plane::row(int y) noexcept {
    if (y < 0 || y >= height_) return {};
    return std::span<std::uint8_t>(values_).subspan(index(0, y), static_cast<std::size_t>(width_));
}

std::span<const std::uint8_t> Plane::row(int y) const noexcept {
    if (y < 0 || y >= height_) return {};
    return std::span<const std::uint8_t>(values_).subspan(index(0, y), static_cast<std::size_t>(width_));
}

void splitCellBitmap(Bytes bitmap, Plane& plane, int cellsPerRow, int cellRows, int firstRow) {
    // With 40 cells per row and firstRow 0, cell 41 starts at offset 328 and fills columns 8 to 15
    // of rows 8 to 15.
    splitCells(bitmap, plane, cellsPerRow, cellRows, [](int n) { return static_cast<std::size_t>(n) * 8; }, firstRow);
}

void splitLineBitmap(Bytes bitmap, Plane& plane, int bytesPerLine, int lines, std::size_t lineStride) {
    if (lineStride == 0) lineStride = static_cast<std::size_t>(std::max(bytesPerLine, 0));
    for (int y = 0; y < lines; ++y) {
        auto row = plane.row(y);
        if (row.empty()) continue;
        const std::size_t start = static_cast<std::size_t>(y) * lineStride;
        for (int b = 0; b < bytesPerLine; ++b) putBits(row, b * 8, byteAt(bitmap, start + static_cast<std::size_t>(b)));
    }
}

}  // namespace quillmar::pictures
