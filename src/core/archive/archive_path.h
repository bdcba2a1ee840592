// Naming a disk image inside an archive: "ARCHIVE.zip" stands for its first disk image,
// "ARCHIVE.zip//INNER.d64" for the member INNER.d64 (a path inside the archive), and
// likewise for a gzipped image ("GAME.d64.gz"). The resolver opens the archive file under
// the archive cap and reads it in pieces (memory never holds more than the listing and the
// one member), unpacking the image with the cap of a plain image, so an archive never
// yields more than a disk image file could.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/archive/archive_reader.h"

namespace quillmar::archive {

inline constexpr std::string_view kMemberSeparator = "//";

struct ArchivePath {
    std::string archive;  // the archive file
    std::string member;   // empty: the first disk image
};

// Splits at the first "//" that follows an archive's name; a path that ends in an archive's
// name stands for the whole archive. nullopt for a path that names no archive.
std::optional<ArchivePath> parseArchivePath(std::string_view path);
std::string joinArchivePath(std::string_view archive, std::string_view member);

struct ArchiveImage {
    std::string archivePath;
    std::string memberName;               // the path inside the archive
    std::string displayName;              // the member's file name, "NAME.D64"
    std::vector<std::string> diskImages;  // every disk image of the archive, in archive order
    std::size_t index = 0;                // of memberName among them
    std::uint64_t archiveHash = 0;        // contentHash of the archive file's bytes
    std::vector<std::uint8_t> bytes;      // the unpacked image, of a disk image's size
};

// The image, or a failure whose path is the archive or "ARCHIVE//MEMBER": the file's own
// (missing, notRegular, tooLarge, unreadable), unsupported for a name of no archive kind,
// notFound for no disk image inside or no such member, and the reader's.
Result<ArchiveImage> openArchiveImage(const ArchivePath& path);

}  // namespace quillmar::archive
