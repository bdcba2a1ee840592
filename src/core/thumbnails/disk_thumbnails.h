// The thumbnail pass over a disk's listing: each row's file is extracted by its own row
// (so two files of the same name each show their own picture) and drawn in list order.
#pragma once

#include <cstddef>
#include <vector>

#include "core/cbm/directory.h"
#include "core/cbm/disk_image.h"
#include "core/thumbnails/thumbnail_pass.h"

namespace quillmar::thumbnails {

// Caption and the first 16 characters of sub-item 8 of every row.
std::vector<ThumbnailRow> thumbnailRows(const cbm::DirectoryListing& listing);

// buildThumbnails over the listing's rows; `ready` gets the row index into listing.rows.
std::size_t buildDiskThumbnails(const cbm::DiskImage& image, const cbm::DirectoryListing& listing, int width,
                                int height, const ThumbnailReady& ready, const pictures::Definitions& definitions);

}  // namespace quillmar::thumbnails
