// The thumbnail pass over a disk's listing: each row's file is extracted by its own row
// (so two files of the same name each show their own picture) and drawn in list order.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/cbm/directory_listing.h"
#include "core/cbm/disk_image.h"
#include "core/thumbnails/thumbnail_pass.h"

namespace quillmar::thumbnails {

// The listed name and the first 16 characters of the listed class of every entry.
std::vector<ThumbnailRow> thumbnailRows(std::span<const cbm::DirectoryEntry> entries);

// buildThumbnails over the listing's entries; `ready` gets the index into listing.entries.
PassOutcome buildDiskThumbnails(const cbm::DiskImage& image, const cbm::DirectoryListing& listing, int width,
                                int height, const ThumbnailReady& ready, const pictures::Definitions& definitions);

}  // namespace quillmar::thumbnails
