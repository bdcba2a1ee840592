// Per-pixel planes and bit-plane splitting.
//
// A Plane holds one byte per pixel, row after row: a bit plane (0 or 1 per pixel, split from
// a C64 bitmap) or a colour plane (a C64 colour code per pixel). Access through at()/set()
// ignores positions outside the plane; the split routines read their bitmap through
// byteAt(), so a bitmap cut short reads as zero bits.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace quillmar::pictures {

using Bytes = std::span<const std::uint8_t>;

// Byte `offset` of `bytes`, 0 past the end: the one place where missing bytes read as zero.
inline std::uint8_t byteAt(Bytes bytes, std::size_t offset) noexcept {
    return offset < bytes.size() ? bytes[offset] : std::uint8_t{0};
}

// The bytes of `bytes` from `offset` on; empty when the offset lies past the end.
inline Bytes bytesFrom(Bytes bytes, std::size_t offset) noexcept {
    return offset < bytes.size() ? bytes.subspan(offset) : Bytes{};
}

class Plane {
public:
    Plane() = default;
    Plane(int width, int height) { resize(width, height); }

    void resize(int width, int height);  // cleared to 0
    void clear() noexcept;
    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }

    std::uint8_t at(int x, int y) const noexcept {
        return inside(x, y) ? values_[index(x, y)] : std::uint8_t{0};
    }
    void set(int x, int y, std::uint8_t v) noexcept {
        if (inside(x, y)) values_[index(x, y)] = v;
    }
    std::span<std::uint8_t> row(int y) noexcept;
    std::span<const std::uint8_t> row(int y) const noexcept;

private:
    bool inside(int x, int y) const noexcept { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    std::size_t index(int x, int y) const noexcept {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> values_;
};

// Each byte's 8 bits as 8 bytes of 0/1, bit 7 first.
inline constexpr auto kBitBytes = [] {
    std::array<std::array<std::uint8_t, 8>, 256> t{};
    for (std::size_t b = 0; b < 256; ++b)
        for (std::size_t i = 0; i < 8; ++i) t[b][i] = static_cast<std::uint8_t>(b >> (7 - i) & 1);
    return t;
}();

// Writes the 8 bits of `bits` (bit 7 leftmost) as 0/1 at x..x+7 of `row`, clipped.
inline void putBits(std::span<std::uint8_t> row, int x, std::uint8_t bits) noexcept {
    for (int i = 0; i < 8; ++i) {
        const auto at = static_cast<std::size_t>(x + i);
        if (x + i >= 0 && at < row.size()) row[at] = static_cast<std::uint8_t>(bits >> (7 - i) & 1);
    }
}

// Cell order: cellRows rows of cellsPerRow cells, each cell 8 bytes, one per pixel line
// from the top. `cellOffset(n)` gives the offset of cell n's first byte in `bitmap`; the
// bits of cell n land at plane rows firstRow + 8 * (n / cellsPerRow).
template <class CellOffset>
void splitCells(Bytes bitmap, Plane& plane, int cellsPerRow, int cellRows, CellOffset&& cellOffset, int firstRow = 0) {
    for (int r = 0; r < cellRows; ++r) {
        // The 8 plane rows of this cell row; none for lines outside the plane.
        std::array<std::span<std::uint8_t>, 8> rows;
        bool any = false;
        for (int line = 0; line < 8; ++line) {
            rows[static_cast<std::size_t>(line)] = plane.row(firstRow + r * 8 + line);
            any = any || !rows[static_cast<std::size_t>(line)].empty();
        }
        if (!any) continue;
        const bool allRows = std::all_of(rows.begin(), rows.end(), [](std::span<std::uint8_t> row) { return !row.empty(); });
        const int whole = static_cast<int>(plane.width() / 8) < cellsPerRow ? plane.width() / 8 : cellsPerRow;
        for (int c = 0; c < cellsPerRow; ++c) {
            const std::size_t at = static_cast<std::size_t>(cellOffset(r * cellsPerRow + c));
            if (allRows && c < whole && at < bitmap.size() && bitmap.size() - at >= 8) {  // the usual cell
                const std::uint8_t* in = bitmap.data() + at;
                const std::size_t x = static_cast<std::size_t>(c) * 8;
                for (std::size_t line = 0; line < 8; ++line) std::memcpy(rows[line].data() + x, kBitBytes[in[line]].data(), 8);
                continue;
            }
            std::array<std::uint8_t, 8> cell;
            if (at < bitmap.size() && bitmap.size() - at >= cell.size()) {
                std::memcpy(cell.data(), bitmap.data() + at, cell.size());
            } else {
                for (std::size_t line = 0; line < cell.size(); ++line) cell[line] = byteAt(bitmap, at + line);
            }
            for (std::size_t line = 0; line < cell.size(); ++line) {
                const std::span<std::uint8_t> row = rows[line];
                if (row.empty()) continue;
                if (c < whole)
                    std::memcpy(row.data() + static_cast<std::size_t>(c) * 8, kBitBytes[cell[line]].data(), 8);
                else
                    putBits(row, c * 8, cell[line]);
            }
        }
    }
}

// The plain C64 bitmap: cell n at offset 8 * n (40 x 25 cells make the 8000-byte bitmap).
void splitCellBitmap(Bytes bitmap, Plane& plane, int cellsPerRow = 40, int cellRows = 25, int firstRow = 0);

// Line order: `lines` lines of bytesPerLine bytes from the left, line j starting at
// offset j * lineStride (lineStride 0: bytesPerLine).
void splitLineBitmap(Bytes bitmap, Plane& plane, int bytesPerLine, int lines, std::size_t lineStride = 0);

}  // namespace quillmar::pictures
