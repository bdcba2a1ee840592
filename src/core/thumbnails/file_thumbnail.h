// What a file manager shows for a C64 file: a disk's directory as LIST puts it on a C64's
// screen (the header line, the first file lines, "BLOCKS FREE."), or the first picture of a
// picture disk; a picture file's picture. Tapes and program files show their rows as a disk
// shows its files.
//
// A picture disk is one whose files are mostly pictures: more than half of the files that
// hold data (DEL entries, the other kinds a C64 cannot load, and empty files left aside) are
// routed to a picture decoder as the thumbnail view routes them. Its first picture is the
// first such file, in directory order, that decodes to one; when none does, the directory
// shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cbm/directory_listing.h"
#include "core/cbm/disk_image.h"
#include "core/pictures/definitions.h"
#include "core/pictures/picture.h"

namespace quillmar::thumbnails {

// Every decoder holds at most 200,000 bytes of a file (GoDot's) and a file extracted from a
// disk image is at most 152,654 bytes; a longer host file is no picture file we read.
inline constexpr std::size_t kMaxPictureFileSize = 256 * 1024;

// A host file as the routing sees a disk's file: its name upper-cased (a-z, as a C64 lists
// its capitals) as the C64 name, class "NONE"; a GEOS convert file by its own class, its
// bytes made those of the same file extracted from a disk (cbm::readConvertFile).
struct HostPictureFile {
    std::string name;
    std::string geosClass;
};
HostPictureFile hostPictureFile(std::string_view fileName, std::vector<std::uint8_t>& bytes);

// A host picture file's picture at its own size; nothing when no decoder takes it.
std::optional<pictures::Picture> hostFilePicture(std::string_view fileName, std::vector<std::uint8_t> bytes,
                                                 const pictures::Definitions& definitions);

// The first picture of a picture disk; nothing for any other disk.
std::optional<pictures::Picture> pictureDiskPicture(const cbm::DiskImage& image, const cbm::DirectoryListing& listing,
                                                    const pictures::Definitions& definitions);

// The listing on a C64's screen, cut to what a thumbnail shows, in the border: the header
// line and as many whole file lines as fit a C64's 25 rows with "BLOCKS FREE." on the last
// ones, in the columns the lines use. A listing that fits whole stands on rows enough for a
// C64 screen's proportions, blank below it.
pictures::Picture listingScreenPicture(const cbm::DirectoryListing& listing);

// The picture within size x size: at the largest whole zoom where it fits (pixels stay
// sharp), else shrunk by the Hermite resampler, its proportions kept.
pictures::Picture fittedThumbnail(const pictures::Picture& picture, int size);

}  // namespace quillmar::thumbnails
