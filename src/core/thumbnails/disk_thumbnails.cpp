#include "core/thumbnails/disk_thumbnails.h"

#include "core/cbm/extract.h"

namespace quillmar::thumbnails {

std::vector<ThumbnailRow> thumbnailRows(const cbm::DirectoryListing& listing) {
    std::vector<ThumbnailRow> rows;
    rows.reserve(listing.rows.size());
    for (const cbm::DirectoryRow& r : listing.rows)
        rows.push_back({r.caption, r.subItems[cbm::kSubDClass].substr(0, 16)});
    return rows;
}

std::size_t buildDiskThumbnails(const cbm::DiskImage& image, const cbm::DirectoryListing& listing, int width,
                                int height, const ThumbnailReady& ready, const pictures::Definitions& definitions) {
    const std::vector<ThumbnailRow> rows = thumbnailRows(listing);
    return buildThumbnails(
        rows, [&](std::size_t i) { return cbm::ExtractFile(image, listing.rows[i]); }, width, height, ready,
        definitions);
}

}  // namespace quillmar::thumbnails
