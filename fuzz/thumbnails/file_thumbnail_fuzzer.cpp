// A file manager's thumbnail over any bytes, with the shipped definitions.
//
// Byte 0: bit 7 clear, a host picture file named by bits 0-2 from the list below (a GEOS
// convert file among them); set, a disk image: bits 0-1 pick its kind and the rest is laid
// into it at the directory track and at track 1, so the picture-disk rule and the screen
// see hostile chains and files. Byte 1: the size. The remainder is the file.
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "core/cbm/directory_listing.h"
#include "core/cbm/disk_image.h"
#include "core/pictures/definitions.h"
#include "core/thumbnails/file_thumbnail.h"

using namespace quillmar;

namespace {

constexpr std::array<std::string_view, 8> kNames = {"a.cvt", "A.KOA", "b.fli", "c.art", "d.dd", "e.ami", "f.ocp", "g"};
// D64, D64 with 40 tracks, D71, D81; their directory track's offset.
constexpr std::array<std::size_t, 4> kSizes = {174848, 196608, 349696, 819200};
constexpr std::array<std::size_t, 4> kDirectories = {91392, 91392, 91392, 39 * 40 * 256};

const pictures::Definitions& shippedDefinitions() {
    static const pictures::Definitions definitions = pictures::Definitions::load(QUILLMAR_SHIPPED_DATA_DIR);
    return definitions;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t mode = data[0];
    const int thumbnailSize = 1 + data[1] * 4;
    const std::span<const std::uint8_t> in(data + 2, size - 2);
    if (!(mode & 0x80)) {
        if (const auto picture = thumbnails::hostFilePicture(kNames[mode & 7], {in.begin(), in.end()}, shippedDefinitions()))
            (void)thumbnails::fittedThumbnail(*picture, thumbnailSize);
        return 0;
    }
    const std::size_t kind = mode & 3;
    std::vector<std::uint8_t> bytes(kSizes[kind], 0);
    const std::size_t directory = kDirectories[kind];
    std::memcpy(bytes.data() + directory, in.data(), std::min(in.size(), bytes.size() - directory));
    std::memcpy(bytes.data(), in.data(), std::min(in.size(), directory));
    cbm::DiskImage image;
    image.loadBytes(bytes);
    const cbm::DirectoryListing listing = cbm::listDirectory(image);
    auto picture = thumbnails::pictureDiskPicture(image, listing, shippedDefinitions());
    if (!picture) picture = thumbnails::listingScreenPicture(listing);
    (void)thumbnails::fittedThumbnail(*picture, thumbnailSize);
    return 0;
}
