// The thumbnail view's pass over a listing: one small picture per row, in row order.
//
// Each row's file is read, routed to the picture decoder its name, size, load address and
// GEOS class call for (see routing.h), decoded and fitted into a Width × Height tile; a file
// no decoder takes shows the default icon, a GEOS file with nothing to draw its own icon.
// The pass hands each finished tile to a callback, so a view can show the tiles one by one.
// The format definitions come from the caller (pictures::DefinitionsFolder::current()), the
// same for the whole pass; the pass keeps no state between calls, so passes may run on
// several threads at once.
//
// A definition whose numbers cannot be read ends the pass where it is used: the rows done so
// far keep their tiles, the rest get none, and the pass says why. That is the pass's only
// failure (with a picture too large to hold); it never throws.
// disk_thumbnails.h runs the pass over a disk image's listing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/failure.h"
#include "core/pictures/definitions.h"
#include "core/pictures/picture.h"

namespace quillmar::thumbnails {

using pictures::Picture;

// Tile size used when a host leaves the size at 0.
inline constexpr int kDefaultThumbnailSize = 32;
// Larger tiles are refused (clamped), so a host setting cannot ask for a huge allocation.
inline constexpr int kMaxThumbnailSize = 1024;

// The default file icons: "C64ICON" (24 × 21) and "C64ICONS" (16 × 16).
const Picture& defaultIcon();
const Picture& defaultSmallIcon();

// The icon of a GEOS file's info block (24 × 21, set pixels black on white), from the GEOS
// transfer layout extraction gives; nothing when the info block holds no icon of that size.
std::optional<Picture> geosFileIcon(std::span<const std::uint8_t> transferLayout);

// One listing row as the pass sees it.
struct ThumbnailRow {
    std::string name;       // the caption: raw C64 name bytes, as listed
    std::string geosClass;  // as fileClassText gives it: the upper-cased GEOS class, or "NONE"
};

// The bytes of the file of row `index`, as extraction gives them (empty when unreadable).
using FileSource = std::function<std::vector<std::uint8_t>(std::size_t index)>;

// Called after each row with its finished tile. Return false to stop the pass early (for
// example when the view was reloaded while events ran).
using ThumbnailReady = std::function<bool(std::size_t index, const Picture& tile)>;

// A size of 0 or less counts as kDefaultThumbnailSize; above kMaxThumbnailSize is clamped.
int effectiveThumbnailSize(int requested) noexcept;

// The picture of one file at its own size, decoded by the route its thumbnail takes;
// nothing when no decoder takes the file or it has nothing to draw.
std::optional<Picture> fullPicture(std::string_view name, std::span<const std::uint8_t> bytes,
                                   std::string_view geosClass, const pictures::Definitions& definitions);

// How far a pass came: the rows that got their tile, and why it ended before the last one
// when a failure ended it (notAnInteger with the definition's text, tooLarge).
struct PassOutcome {
    std::size_t tiles = 0;
    std::optional<Failure> failure;
};

// Builds the tiles of all rows in order.
PassOutcome buildThumbnails(std::span<const ThumbnailRow> rows, const FileSource& files, int width, int height,
                            const ThumbnailReady& ready, const pictures::Definitions& definitions);

}  // namespace quillmar::thumbnails
