/*
 * Runs the thumbnail pass over a disk's listing. The rows are built first, one per entry and in
 * the same order, so a single index picks both the row and the directory entry to extract.
 */
#include "core/thumbnails/disk_thumbnails.h"

#include "core/cbm/extract.h"

namespace quillmar::thumbnails {

std::vector<ThumbnailRow> thumbnailRows(std::span<const cbm::DirectoryEntry> entries) {
    std::vector<ThumbnailRow> rows;
    rows.reserve(entries.size());
    for (const cbm::DirectoryEntry& e : entries)
        rows.push_back({e.name, std::string(cbm::fileClassText(e).substr(0, 16))});
    return rows;
}

PassOutcome buildDiskThumbnails(const cbm::DiskImage& image, const cbm::DirectoryListing& listing, int width,
                                int height, const ThumbnailReady& ready, const pictures::Definitions& definitions) {
    const std::vector<ThumbnailRow> rows = thumbnailRows(listing.entries);
    // The lambda refers to image and listing without copying them, so both must outlive its calls.
    return buildThumbnails(
        rows, [&](std::size_t i) { return cbm::extractFile(image, listing.entries[i]); }, width, height, ready,
        definitions);
}

}  // namespace quillmar::thumbnails
