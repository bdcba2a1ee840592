// A GEOS file's icon as its info block draws it: 63 bytes from byte 5 on, 21 rows of 3,
// the most significant bit the leftmost pixel, a set bit black.
#pragma once

#include <array>
#include <cstdint>

namespace quillmar::cbm {

// A one-bit picture, black where a bit is set; row y holds its pixels in the low W bits of
// rows[y], the leftmost pixel in bit W-1.
template <int W, int H>
struct OneBitIcon {
    static constexpr int width = W;
    static constexpr int height = H;
    std::array<std::uint32_t, H> rows{};
    bool black(int x, int y) const noexcept { return (rows[y] >> (W - 1 - x)) & 1u; }
    bool operator==(const OneBitIcon&) const = default;
};
using LargeIcon = OneBitIcon<24, 21>;
using SmallIcon = OneBitIcon<16, 16>;

// The whole icon, and its top-left 16 x 16 part (not a scaled copy).
LargeIcon geosLargeIcon(const std::uint8_t* iconBytes63) noexcept;
SmallIcon geosSmallIcon(const std::uint8_t* iconBytes63) noexcept;

}  // namespace quillmar::cbm
