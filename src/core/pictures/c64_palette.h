// The C64 colour tables every decoder shares.
//
// Colours are C64 colour codes 0..15. `kC64Palette` gives each code its RGB (0xRRGGBB);
// `kLumaOrder`/`kLumaRank` order the codes from darkest to lightest; `kMixTable` is the
// colour an interlaced pixel shows when its two frames alternate between two colours,
// indexed by the frames' luma ranks. The tables are data fixed by the program's look and
// must not be computed.
#pragma once

#include <array>
#include <cstdint>

namespace quillmar::pictures {

using Rgb = std::uint32_t;  // 0xRRGGBB
using Palette = std::array<Rgb, 16>;

inline constexpr Palette kC64Palette = {
    0x000000, 0xFFFFFF, 0x880000, 0xAAFFEE, 0xCC44CC, 0x00CC55, 0x0000AA, 0xEEEE77,
    0xDD8855, 0x664400, 0xFF7777, 0x333333, 0x777777, 0xAAFF66, 0x0088FF, 0xBBBBBB,
};

// Colour code at each luma rank (0 = darkest).
inline constexpr std::array<std::uint8_t, 16> kLumaOrder = {0, 6, 9, 11, 2, 4, 8, 12, 14, 10, 5, 15, 3, 7, 13, 1};

// Luma rank of each colour code (the inverse of kLumaOrder).
inline constexpr std::array<std::uint8_t, 16> kLumaRank = {0, 15, 4, 12, 5, 10, 1, 13, 6, 2, 9, 3, 7, 14, 8, 11};

// kMixTable[a][b]: the blend of luma ranks a and b; symmetric, its diagonal the palette.
extern const std::array<std::array<Rgb, 16>, 16> kMixTable;

inline constexpr std::uint8_t kBlack = 0;
inline constexpr std::uint8_t kWhite = 1;
inline constexpr std::uint8_t kBrown = 9;

// Blend of two colour codes through their luma ranks.
inline Rgb mixCodes(std::uint8_t a, std::uint8_t b) { return kMixTable[kLumaRank[a & 15]][kLumaRank[b & 15]]; }

// The palette in luma order: entry r is the colour of kLumaOrder[r]. For formats whose
// pixels are luma ranks already.
Palette lumaPalette();

}  // namespace quillmar::pictures
