/*
 * Packs GEOS icon rows, three bytes each, into one integer per row, leftmost pixel highest.
 */
#include "core/cbm/one_bit_icon.h"

namespace quillmar::cbm {

LargeIcon geosLargeIcon(const std::uint8_t* icon) noexcept {
    LargeIcon out;
    for (int y = 0; y < LargeIcon::height; ++y) {
        out.rows[y] = (std::uint32_t{icon[3 * y]} << 16) | (std::uint32_t{icon[3 * y + 1]} << 8) | icon[3 * y + 2];
    }
    return out;
}

SmallIcon geosSmallIcon(const std::uint8_t* icon) noexcept {
    SmallIcon out;
    // The stride stays 3; the third byte, pixels 16 to 23, is dropped.
    for (int y = 0; y < SmallIcon::height; ++y) out.rows[y] = (std::uint32_t{icon[3 * y]} << 8) | icon[3 * y + 1];
    return out;
}

}  // namespace quillmar::cbm
