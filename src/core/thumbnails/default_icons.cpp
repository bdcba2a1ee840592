/*
 * Builds Picture objects from two sources: compiled-in pixel tables and the icon stored in a GEOS
 * info block. The default icons are made once, on first use, and handed out by reference. The GEOS
 * icon is decoded on each call and returned by value, or as nullopt when its header does not fit.
 */
#include "core/cbm/directory_listing.h"
#include "core/cbm/geos_transfer_layout.h"
#include "core/thumbnails/default_icon_pixels.h"
#include "core/thumbnails/thumbnail_pass.h"

#include <span>

namespace quillmar::thumbnails {
namespace {

// A table shorter than width × height leaves the last pixels as Picture created them; surplus
// entries are ignored.
Picture fromPixels(std::span<const std::uint32_t> pixels, int width, int height) {
    Picture p(width, height);
    std::size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width && i < pixels.size(); ++x) p.setPixel(x, y, pixels[i++]);
    return p;
}

}  // namespace

const Picture& defaultIcon() {
    static const Picture icon = fromPixels(kC64IconPixels, kIconWidth, kIconHeight);
    return icon;
}

const Picture& defaultSmallIcon() {
    static const Picture icon = fromPixels(kC64IconSmallPixels, kSmallIconSize, kSmallIconSize);
    return icon;
}

std::optional<Picture> geosFileIcon(std::span<const std::uint8_t> transferLayout) {
    // The info block starts with the icon's width in bytes and its height, then its format
    // byte and the 63 bytes of the picture.
    constexpr std::size_t kAt = cbm::geos_layout::kInfoOffset;
    constexpr std::size_t kIconBytes = 63;
    // The size test must come first: it keeps the two header reads inside the span.
    if (transferLayout.size() < kAt + 3 + kIconBytes || transferLayout[kAt] != 3 ||
        transferLayout[kAt + 1] != cbm::LargeIcon::height)
        return std::nullopt;
    const cbm::LargeIcon icon = cbm::geosLargeIcon(transferLayout.data() + kAt + 3);
    Picture out(cbm::LargeIcon::width, cbm::LargeIcon::height);
    for (int y = 0; y < cbm::LargeIcon::height; ++y)
        for (int x = 0; x < cbm::LargeIcon::width; ++x) out.setPixel(x, y, icon.black(x, y) ? 0x000000 : 0xFFFFFF);
    return out;
}

}  // namespace quillmar::thumbnails
