// The stored window region "Mask2": a 32-bit length N followed by N bytes of region data
// in the rectangle-list layout (little-endian):
//
//   0  header size (32)   4  type (1 = rectangles)   8  count   12  rectangles size (count × 16)
//  16  bounds left, top, right, bottom               32  count × left, top, right, bottom
//
// Right and bottom are exclusive; rectangles run top to bottom, left to right. Standard C++
// only, so the reader can be fuzzed without the toolkit. Every read is bounds-checked: a short,
// oversized or inconsistent block yields an error and no region.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillmar::skin {

struct RegionRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;   // exclusive
    std::int32_t bottom = 0;  // exclusive
    friend bool operator==(const RegionRect&, const RegionRect&) = default;
};

inline constexpr std::size_t kRegionHeaderSize = 32;
inline constexpr std::size_t kRegionRectSize = 16;
inline constexpr std::uint32_t kRegionTypeRectangles = 1;

struct Mask2Result {
    bool hasRegion = false;           // false for N = 0 and for any error
    std::vector<RegionRect> rects;    // empty rectangles dropped
    std::size_t consumed = 0;         // bytes of the block read (4 + N), 0 on error
    std::string error;                // empty when the block was well formed
};

// Region data (without the length prefix) to its rectangles; nullopt with `error` set when the
// data is not a well-formed rectangle list.
std::optional<std::vector<RegionRect>> parseRegionData(std::span<const std::uint8_t> data,
                                                       std::string* error = nullptr);

// Rectangles to region data (without the length prefix); bounds are computed from them.
std::vector<std::uint8_t> buildRegionData(std::span<const RegionRect> rects);

// A whole "Mask2" block: length prefix and region data.
Mask2Result parseMask2(std::span<const std::uint8_t> block);
std::vector<std::uint8_t> buildMask2(std::span<const RegionRect> rects);
std::vector<std::uint8_t> buildEmptyMask2();

}  // namespace quillmar::skin
