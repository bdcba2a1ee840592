/*
 * Turns listing rows into tiles: a row's bytes go through detection and routing to a list of
 * candidate routes, which are tried from the last to the first until one gives an answer, and that
 * answer is drawn into the tile. An empty optional means a route could not read the file and the
 * one before it may try; a null picture means there is nothing to draw and ends the search. One
 * tile and one set of work memory serve a whole pass, so each row overwrites the tile the callback
 * saw before.
 */
#include "core/thumbnails/thumbnail_pass.h"

#include <algorithm>
#include <new>

#include "core/pictures/decoder_registry.h"
#include "core/pictures/geos_decoder.h"
#include "core/thumbnails/hermite.h"
#include "core/thumbnails/picture_detection.h"
#include "core/thumbnails/thumbnail_builder.h"
#include "core/thumbnails/windows_bitmap.h"

namespace quillmar::thumbnails {
namespace {

// A fresh tile: a one-pixel black frame around white.
void clearTile(Picture& tile) {
    const int h = tile.height();
    for (int y = 0; y < h; ++y) {
        const std::span<std::uint8_t> row = tile.row(y);
        std::fill(row.begin(), row.end(), y == 0 || y == h - 1 ? std::uint8_t{0} : std::uint8_t{0xFF});
        // A tile of no width has rows without bytes, and the two three-byte fills below would
        // write outside them.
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

std::optional<Picture> decodeRoute(const Route& route, std::span<const std::uint8_t> bytes,
                                   const pictures::Definitions& definitions, pictures::DecodeScratch& scratch) {
    // A route without a decoder is read as a bitmap too, so the decoder pointer is never followed
    // when null.
    if (route.kind == RouteKind::kWindowsBitmap || !route.decoder) return loadWindowsBitmap(bytes);
    std::optional<Picture> picture = route.decoder->decode(bytes, {route.extension}, definitions, scratch);
    // A decoder's "nothing" becomes a null picture here, which stops the callers' search; only the
    // bitmap branch can return an empty optional and pass the file on to an earlier row.
    return picture ? std::move(*picture) : Picture();
}

std::vector<Route> routesFor(const pictures::Definitions& definitions, std::string_view name,
                             std::span<const std::uint8_t> bytes, std::string_view geosClass) {
    const std::uint8_t b0 = bytes.empty() ? 0 : bytes[0], b1 = bytes.size() < 2 ? 0 : bytes[1];
    return matchingRoutes(makeRoutingInput(name, bytes, geosClass,
                                           detectPictureFormat(definitions, bytes.size(), name, b0, b1)));
}

void drawThumbnail(const pictures::Definitions& definitions, std::string_view name, std::span<const std::uint8_t> bytes,
                   std::string_view geosClass, Picture& tile, ThumbnailScratch& scratch) {
    const std::vector<Route> routes = routesFor(definitions, name, bytes, geosClass);
    clearTile(tile);

    // The last matching row decides, and only it is decoded; the bitmap row, when it cannot
    // read the file, leaves the decision to the row before it.
    std::optional<Picture> picture;
    // Points into `routes`, and stays null when no row matched; it is read only once `picture` is
    // set.
    const Route* decider = nullptr;
    for (auto route = routes.rbegin(); route != routes.rend() && !picture; ++route) {
        picture = decodeRoute(*route, bytes, definitions, scratch.decode);
        decider = &*route;
        // Resampled to the tile's own width and height, so the proportions are not kept and the
        // frame is covered.
        if (picture && route->kind == RouteKind::kStretchedDecoder) {
            tile.copyFrom(resampleHermite(*picture, tile.width(), tile.height(), scratch.resample));
            scratch.decode.recycle(std::move(*picture));
            return;
        }
    }

    // A GEOS file with nothing to draw (most geoWrite documents) shows its own icon, as the
    // listing does, and the default icon when it has none.
    std::optional<Picture> icon;
    // Null pictures of other decoders skip this and go to the last drawFitted call, not to an
    // icon.
    if (picture && picture->isNull() && decider->decoder && decider->decoder->decode == pictures::decodeGeos) {
        icon = geosFileIcon(bytes);
        picture.reset();
    }
    if (!picture) {
        const Picture& shown = icon ? *icon : defaultIcon();
        // In the default 32 × 32 tile a 24 × 21 icon lands at x = 4, y = 5; in a tile 16 wide, x
        // is -4.
        tile.copyFrom(shown, (tile.width() - shown.width()) / 2, (tile.height() - shown.height()) / 2);
        drawFitted(shown, tile, scratch.resample);
        return;
    }
    drawFitted(*picture, tile, scratch.resample);
    scratch.decode.recycle(std::move(*picture));
}

std::optional<Picture> fullPicture(std::string_view name, std::span<const std::uint8_t> bytes,
                                   std::string_view geosClass, const pictures::Definitions& definitions) {
    pictures::DecodeScratch scratch;
    const std::vector<Route> routes = routesFor(definitions, name, bytes, geosClass);
    // The route that decides the thumbnail decides here too.
    for (auto route = routes.rbegin(); route != routes.rend(); ++route) {
        std::optional<Picture> picture = decodeRoute(*route, bytes, definitions, scratch);
        if (!picture) continue;
        // A null picture is an answer as well, so earlier rows are not tried, and a GEOS file
        // whose thumbnail is its icon gives nothing here.
        if (picture->isNull()) return std::nullopt;
        return picture;
    }
    return std::nullopt;
}

PassOutcome buildThumbnails(std::span<const ThumbnailRow> rows, const FileSource& files, int width, int height,
                            const ThumbnailReady& ready, const pictures::Definitions& definitions) {
    PassOutcome outcome;
    ThumbnailScratch scratch;
    // A definition whose numbers cannot be read, or memory refused, ends the pass; finished
    // rows keep their tiles.
    try {
        Picture tile(effectiveThumbnailSize(width), effectiveThumbnailSize(height));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::vector<std::uint8_t> bytes = files ? files(i) : std::vector<std::uint8_t>{};
            drawThumbnail(definitions, rows[i].name, bytes, rows[i].geosClass, tile, scratch);
            // Counted before the callback, so a pass stopped by the callback at index 2 reports 3
            // tiles and no failure.
            ++outcome.tiles;
            if (ready && !ready(i, tile)) break;
        }
    } catch (const pictures::ConversionError& e) {
        outcome.failure = e.failure();
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is itself a std::exception, so this handler has to stand before the
        // general one.
        outcome.failure = failure(FailureKind::tooLarge, "out of memory");
    } catch (const std::exception& e) {
        outcome.failure = failure(FailureKind::tooLarge, e.what());
    }
    return outcome;
}

}  // namespace quillmar::thumbnails
