// The thumbnail pass over a disk's listing on several threads, as the view runs it, with the
// tiles handed over on the calling thread in list order: what the caller sees is what one
// buildDiskThumbnails would give it, the pass ending at the same row.
#pragma once

#include <cstddef>

#include "core/cbm/directory_listing.h"
#include "core/cbm/disk_image.h"
#include "core/pictures/definitions.h"
#include "core/thumbnails/thumbnail_pass.h"

namespace quillmar::tool {

// How many rows got their tile before the pass ended (a failing decoder, or `ready`
// returning false), and the decoder's failure.
thumbnails::PassOutcome buildTilesInOrder(const cbm::DiskImage& image, const cbm::DirectoryListing& listing,
                                          int width, int height, const thumbnails::ThumbnailReady& ready,
                                          const pictures::Definitions& definitions);

}  // namespace quillmar::tool
