/*
 * Turns a bitmap file's bytes into a Picture in two steps through stb_image: the header gives the
 * size first, and only a size within the limits is decoded and copied. A refusal at either step
 * gives nullopt.
 */
#include "core/thumbnails/windows_bitmap.h"

#include <climits>
#include <memory>

// Debian's stb_image, compiled here for the bitmap format alone and kept private to this
// file, so no other picture format can slip in through it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace quillmar::thumbnails {

std::optional<pictures::Picture> loadWindowsBitmap(std::span<const std::uint8_t> bytes) {
    // The length test comes first, so an empty file is never indexed; stb_image takes the length
    // as an int, hence the upper bound.
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M' || bytes.size() > INT_MAX) return std::nullopt;
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) return std::nullopt;
    // At most 16,777,216 pixels: 8192 × 4096 keeps within the side limit but is refused here.
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxBitmapPixels) return std::nullopt;

    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 3),
                                                     stbi_image_free);
    if (!pixels) return std::nullopt;
    pictures::Picture out(w, h);
    const stbi_uc* p = pixels.get();
    for (int y = 0; y < h; ++y) {
        auto row = out.row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            // stb_image delivers red first, the row stores blue first: 255, 0, 0 becomes 0, 0,
            // 255.
            row[static_cast<std::size_t>(x) * 3] = p[2];
            row[static_cast<std::size_t>(x) * 3 + 1] = p[1];
            row[static_cast<std::size_t>(x) * 3 + 2] = p[0];
        }
    }
    return out;
}

}  // namespace quillmar::thumbnails
