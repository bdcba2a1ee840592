// Writes a 24-bit picture as an 8-bit RGB PNG file (through libpng).
#pragma once

#include <filesystem>
#include <stdexcept>

#include "core/pictures/picture.h"

namespace quillmar::tool {

struct PngError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws PngError naming the cause (an empty picture, a file that cannot be written).
void writePng(const std::filesystem::path& path, const pictures::Picture& picture);

}  // namespace quillmar::tool
