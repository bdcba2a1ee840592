// Arbitrary bytes through kind detection, the listing, the block map, the grid, the
// extraction of every row and the listing on a C64's screen in both character sets. The input is used twice: as a whole file, and laid into an
// image of a known kind (first byte picks the kind) at the directory track and at
// track 1, so chains, slots and info blocks see hostile bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/cbm/directory_columns.h"
#include "core/cbm/directory_screen.h"
#include "core/cbm/extract.h"
#include "core/cbm/petscii_text.h"

namespace {
using namespace quillmar::cbm;

void exercise(const DiskImage& image) {
    const DirectoryListing listing = listDirectory(image, ListOptions{true});
    std::string text;
    for (const auto& entry : listing.entries) {
        (void)extractFile(image, entry);
        (void)hostFileName(entry);
        (void)tsvUnescape(tsvEscape(entry.name));
        (void)petsciiToUtf8(entry.name);
        for (int c = 0; c < kColumnCount; ++c) {
            appendColumnText(text, entry, static_cast<Column>(c));
            (void)shownColumnText(entry, static_cast<Column>(c));
        }
    }
    for (const auto set : {quillmar::charset::CharacterSet::upperGraphics, quillmar::charset::CharacterSet::lowerUpper})
        (void)directoryScreen(listing, set);
    const BlockMap map = readBlockMap(image);
    const BlockMapShape shape = blockMapShape(image.kind());
    for (int t = 1; t <= shape.trackRows; ++t)
        for (int s = 0; s < shape.sectorColumns; ++s) (void)blockMapCell(map, image.family(), t, s);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DiskImage image;
    image.loadBytes({data, size});
    exercise(image);
    if (size < 1) return 0;

    // The seeds pick their kinds by these places: new kinds go last.
    static constexpr std::size_t kSizes[] = {174848, 175531, 196608, 197376, 349696, 819200, 822400, 205312, 206114};
    const std::size_t kind = data[0] % std::size(kSizes);
    std::vector<std::uint8_t> bytes(kSizes[kind], 0);
    const std::size_t directoryTrack = kind == 5 || kind == 6 ? 39 * 40 * 256 : 91392;
    const std::size_t n = size - 1;
    std::memcpy(bytes.data() + directoryTrack, data + 1, std::min(n, bytes.size() - directoryTrack));
    std::memcpy(bytes.data(), data + 1, std::min(n, directoryTrack));
    image.loadBytes(bytes);
    exercise(image);
    return 0;
}
