// What the fuzz targets of the disk readers do with an image once it is loaded: the
// listing, every row's extraction and column texts, the listing on a C64's screen in both
// character sets, the block map and its grid.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/cbm/block_map.h"
#include "core/cbm/directory_columns.h"
#include "core/cbm/directory_screen.h"
#include "core/cbm/extract.h"
#include "core/cbm/petscii_text.h"
#include "core/common/printable_text.h"

namespace quillmar::cbm::fuzzing {

inline void exerciseImage(const DiskImage& image) {
    const DirectoryListing listing = listDirectory(image, ListOptions{true});
    std::string text;
    for (const auto& entry : listing.entries) {
        (void)extractFile(image, entry);
        (void)hostFileName(entry);
        (void)unescapeTsv(escapeText(entry.name, TextEscape::tsv));
        (void)petsciiToUtf8(entry.name);
        for (int c = 0; c < kColumnCount; ++c) {
            appendColumnText(text, entry, static_cast<Column>(c));
            (void)shownColumnText(entry, static_cast<Column>(c));
        }
    }
    for (const auto set : {charset::CharacterSet::upperGraphics, charset::CharacterSet::lowerUpper})
        (void)directoryScreen(listing, set);
    const BlockMap map = readBlockMap(image);
    const BlockMapShape shape = blockMapShape(image.kind());
    for (int t = 1; t <= shape.trackRows; ++t)
        for (int s = 0; s < shape.sectorColumns; ++s) (void)blockMapCell(map, image.family(), t, s);
}

// Loads bytes as an image file and exercises what they give.
inline void exerciseBytes(std::span<const std::uint8_t> bytes) {
    DiskImage image;
    image.loadBytes(bytes);
    exerciseImage(image);
}

}  // namespace quillmar::cbm::fuzzing
