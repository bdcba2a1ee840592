// Pixels of the default file icons, top row first, 0xRRGGBB (generated from
// resources/icons/*.png by make_icon_source.py).
#pragma once

#include <array>
#include <cstdint>

namespace quillmar::thumbnails {

inline constexpr int kIconWidth = 24;
inline constexpr int kIconHeight = 21;
inline constexpr int kSmallIconSize = 16;

extern const std::array<std::uint32_t, kIconWidth * kIconHeight> kC64IconPixels;
extern const std::array<std::uint32_t, kSmallIconSize * kSmallIconSize> kC64IconSmallPixels;

}  // namespace quillmar::thumbnails
