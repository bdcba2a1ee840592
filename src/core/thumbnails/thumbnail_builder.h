// The steps of DrawThumbnail, for the pass and for tools that decode one routed file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/pictures/picture24.h"
#include "core/thumbnails/routing.h"

namespace quillmar::thumbnails {

// Runs one routing row on the file: the decoder's picture, or (bitmap row) the Windows bitmap.
// Nothing when the bitmap cannot be read or this build lacks the decoder. Throws what the
// decoder throws.
std::optional<pictures::Picture24> decodeRoute(const Route& route, std::span<const std::uint8_t> bytes);

// The routing rows of a file, detection included (over an already opened definitions file).
std::vector<Route> routesFor(const pictures::DefinitionsFile& detectionDefinitions, std::string_view name,
                             std::span<const std::uint8_t> bytes, std::string_view geosClass);

// DrawThumbnail over a definitions file the caller already opened (the pass reads it once).
void drawThumbnail(const pictures::DefinitionsFile& detectionDefinitions, std::string_view name,
                   std::span<const std::uint8_t> bytes, std::string_view geosClass, pictures::Picture24& tile);

}  // namespace quillmar::thumbnails
