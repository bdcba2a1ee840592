// Reading a Windows bitmap file (".BMP"), for the picture files of the thumbnail view that
// are host pictures copied onto a disk. Nothing but the bitmap format is accepted.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/pictures/picture.h"

namespace quillmar::thumbnails {

// Pictures with more pixels than this are refused before anything is allocated.
inline constexpr long long kMaxBitmapPixels = 16LL * 1024 * 1024;

// The picture, or nothing when the bytes are not a readable bitmap file.
std::optional<pictures::Picture> loadWindowsBitmap(std::span<const std::uint8_t> bytes);

}  // namespace quillmar::thumbnails
