// The steps of one thumbnail, for the pass and for tools that decode one routed file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/pictures/decode_scratch.h"
#include "core/pictures/definitions.h"
#include "core/pictures/picture.h"
#include "core/thumbnails/hermite.h"
#include "core/thumbnails/routing.h"

namespace quillmar::thumbnails {

// The work memory of a thumbnail pass, made once per pass.
struct ThumbnailScratch {
    pictures::DecodeScratch decode;
    ResampleScratch resample;
};

// Runs one routing row on the file: the decoder's picture (empty when the decoder has
// nothing to draw), or for the bitmap row the Windows bitmap. Nothing when the bitmap cannot
// be read. Throws what the decoder throws.
std::optional<pictures::Picture> decodeRoute(const Route& route, std::span<const std::uint8_t> bytes,
                                             const pictures::Definitions& definitions,
                                             pictures::DecodeScratch& scratch);

// The routing rows of a file, detection included.
std::vector<Route> routesFor(const pictures::Definitions& definitions, std::string_view name,
                             std::span<const std::uint8_t> bytes, std::string_view geosClass);

// Draws the tile of one file into `tile` (which keeps its size). Throws what a decoder
// throws; a Windows bitmap that cannot be read just leaves the default icon.
void drawThumbnail(const pictures::Definitions& definitions, std::string_view name, std::span<const std::uint8_t> bytes,
                   std::string_view geosClass, pictures::Picture& tile, ThumbnailScratch& scratch);

}  // namespace quillmar::thumbnails
