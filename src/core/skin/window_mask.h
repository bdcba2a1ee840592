// The window's outline as the skin stores it ("Mask2"): a 32-bit length N, then N bytes that
// list the rectangles the window is made of, all numbers 32-bit little-endian:
//
//   0  header size (32)   4  kind (1 = rectangles)   8  count   12  rectangles' size (count × 16)
//  16  bounding box: left, top, right, bottom       32  count × left, top, right, bottom
//
// Right and bottom are exclusive; rectangles run top to bottom, left to right. Every read is
// bounds-checked: a short, oversized or inconsistent block is refused (malformed) and gives
// no outline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/common/failure.h"

namespace quillmar::skin {

struct MaskRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;   // exclusive
    std::int32_t bottom = 0;  // exclusive
    friend bool operator==(const MaskRect&, const MaskRect&) = default;
};

inline constexpr std::size_t kMaskHeaderSize = 32;
inline constexpr std::size_t kMaskRectSize = 16;
inline constexpr std::uint32_t kMaskOfRectangles = 1;

// The rectangles of the list (without the length before it), empty ones dropped.
Result<std::vector<MaskRect>> readMaskRects(std::span<const std::uint8_t> data);
// Rectangles as the list; the bounding box is computed from them.
std::vector<std::uint8_t> writeMaskRects(std::span<const MaskRect> rects);

struct MaskBlock {
    bool hasOutline = false;      // false for N = 0: the window keeps its own shape
    std::vector<MaskRect> rects;
    std::size_t consumed = 0;     // bytes of the block read (4 + N)
};

// A whole block: the length, then the list.
Result<MaskBlock> readMaskBlock(std::span<const std::uint8_t> block);
std::vector<std::uint8_t> writeMaskBlock(std::span<const MaskRect> rects);
std::vector<std::uint8_t> emptyMaskBlock();

}  // namespace quillmar::skin
