/*
 * Turns a blue-green-red picture into one packed red-green-blue buffer and has libpng's simplified
 * API write it to the path in a single call. Failures leave as PngError.
 */
#include "tool/png_writer.h"

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quillmar::tool {

void writePng(const std::filesystem::path& path, const pictures::Picture& picture) {
    if (picture.isNull())
        throw PngError("the picture is empty (" + std::to_string(picture.width()) + " x " +
                       std::to_string(picture.height()) + ")");
    // Top-down RGB rows, as PNG stores them.
    const auto w = static_cast<std::size_t>(picture.width());
    // Widened to size_t before multiplying, so the product is not formed in int: 320 x 200 gives
    // 192000 bytes.
    std::vector<std::uint8_t> rgb(w * 3 * static_cast<std::size_t>(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        const auto row = picture.row(y);
        std::uint8_t* out = rgb.data() + static_cast<std::size_t>(y) * w * 3;
        for (std::size_t x = 0; x < w; ++x) {
            out[x * 3] = row[x * 3 + 2];
            out[x * 3 + 1] = row[x * 3 + 1];
            out[x * 3 + 2] = row[x * 3];
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width());
    image.height = static_cast<png_uint_32>(picture.height());
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 means rows packed without padding, which is how rgb was filled.
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
    // Copied out before image is released, for the exception below.
    const std::string message = image.message;
    png_image_free(&image);
    if (!ok) throw PngError("cannot write " + path.string() + ": " + (message.empty() ? "libpng failed" : message));
}

}  // namespace quillmar::tool
