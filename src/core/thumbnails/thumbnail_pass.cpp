#include "core/thumbnails/thumbnail_pass.h"

#include <algorithm>

#include "core/pictures/decoder_registry.h"
#include "core/pictures/definitions_file.h"
#include "core/pictures/memory_stream.h"
#include "core/thumbnails/hermite.h"
#include "core/thumbnails/picture_detection.h"
#include "core/thumbnails/thumbnail_builder.h"
#include "core/thumbnails/windows_bitmap.h"

namespace quillmar::thumbnails {
namespace {

// A fresh tile: a one-pixel black frame around white.
void clearTile(Picture24& tile) {
    const int h = tile.height();
    for (int y = 0; y < h; ++y) {
        const std::span<std::uint8_t> row = tile.row(y);
        std::fill(row.begin(), row.end(), y == 0 || y == h - 1 ? std::uint8_t{0} : std::uint8_t{0xFF});
        if (row.empty()) continue;
        std::fill_n(row.begin(), 3, std::uint8_t{0});  // left and right frame
        std::fill_n(row.end() - 3, 3, std::uint8_t{0});
    }
}

}  // namespace

int effectiveThumbnailSize(int requested) noexcept {
    if (requested <= 0) return kDefaultThumbnailSize;
    return std::min(requested, kMaxThumbnailSize);
}

std::optional<Picture24> decodeRoute(const Route& route, std::span<const std::uint8_t> bytes) {
    if (route.kind == RouteKind::kWindowsBitmap) return loadWindowsBitmap(bytes);
    auto decoder = pictures::createDecoder(route.decoder);
    if (!decoder) return std::nullopt;
    if (!route.extension.empty()) decoder->setFormatExtension(route.extension);
    pictures::MemoryStream stream(bytes);
    decoder->LoadFromStream(stream);
    return std::move(decoder->Bitmap);
}

std::vector<Route> routesFor(const pictures::DefinitionsFile& detectionDefinitions, std::string_view name,
                             std::span<const std::uint8_t> bytes, std::string_view geosClass) {
    const std::uint8_t b0 = bytes.empty() ? 0 : bytes[0], b1 = bytes.size() < 2 ? 0 : bytes[1];
    return matchingRoutes(makeRoutingInput(name, bytes, geosClass,
                                           detectPictureFormat(detectionDefinitions, bytes.size(), name, b0, b1)));
}

void drawThumbnail(const pictures::DefinitionsFile& detectionDefinitions, std::string_view name,
                   std::span<const std::uint8_t> bytes, std::string_view geosClass, Picture24& tile) {
    const std::vector<Route> routes = routesFor(detectionDefinitions, name, bytes, geosClass);
    clearTile(tile);

    // Every matching row runs; a later picture replaces an earlier one.
    Picture24 picture;
    bool found = false;
    for (const Route& route : routes) {
        std::optional<Picture24> decoded = decodeRoute(route, bytes);
        if (!decoded) continue;
        found = true;
        if (route.kind == RouteKind::kStretchedDecoder)
            tile.copyFrom(resampleHermite(*decoded, tile.width(), tile.height()));
        else
            picture = std::move(*decoded);
    }

    if (!found) {
        picture = defaultIcon();
        tile.copyFrom(picture, (tile.width() - picture.width()) / 2, (tile.height() - picture.height()) / 2);
    }
    drawFitted(picture, tile);
}

void DrawThumbnail(std::string_view name, std::span<const std::uint8_t> bytes, std::string_view geosClass,
                   Picture24& tile) {
    drawThumbnail(openDetectionDefinitions(), name, bytes, geosClass, tile);
}

std::size_t buildThumbnails(std::span<const ThumbnailRow> rows, const FileSource& files, int width, int height,
                            const ThumbnailReady& ready) {
    std::size_t done = 0;
    try {
        // Read once per pass: the file does not change while the pass runs.
        const pictures::DefinitionsFile definitions = openDetectionDefinitions();
        Picture24 tile(effectiveThumbnailSize(width), effectiveThumbnailSize(height));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::vector<std::uint8_t> bytes = files ? files(i) : std::vector<std::uint8_t>{};
            drawThumbnail(definitions, rows[i].name, bytes, rows[i].geosClass, tile);
            ++done;
            if (ready && !ready(i, tile)) break;
        }
    } catch (...) {
        // A failing decoder (or definition) ends the pass; finished rows keep their tiles.
    }
    return done;
}

}  // namespace quillmar::thumbnails
