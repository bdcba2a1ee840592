// The one way in for everything the program shows: a plain disk image, an archive or an
// image inside one ("ARCHIVE.zip", "ARCHIVE.zip//INNER.d64", "GAME.d64.gz"), a tape image
// or a single program file. A disk source yields a loaded disk image; a tape or program
// yields its rows. Every file is read as a regular file under its format's cap.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/archive/unpack_cache.h"
#include "core/cbm/directory_listing.h"
#include "core/cbm/disk_image.h"
#include "core/common/failure.h"
#include "core/sources/source_kind.h"
#include "core/tape/program_listing.h"

namespace quillmar::sources {

struct Source {
    SourceKind kind = SourceKind::none;
    std::string displayName;  // the file's name, or for an archive its image's ("NAME.D64")

    // Disk sources.
    cbm::DiskImage image;
    std::string archivePath;                 // archives: the archive file
    std::vector<std::string> archiveImages;  // archives: every image inside, for a disk selector
    std::size_t imageIndex = 0;              // archives: the one loaded

    // Tapes and program files.
    tape::ProgramListing programs;
};

// The source, or a failure whose path is the file ("ARCHIVE//INNER.d64" inside an archive).
// A name of no known kind is tried as a disk image, as a plain image always was.
Result<Source> openSource(const std::string& path);

// The file the emulator gets for path, checked before it starts: a plain file as it is when
// it is a regular file that can be opened for reading, an archive's image unpacked once into
// the user's cache (see unpack_cache.h).
Result<std::string> playablePath(const std::string& path,
                                 const std::filesystem::path& cacheFolder = archive::userCacheFolder());

// The file a listed source's rows come from, as entries name it: an archive's image listed
// (archiveImages[imageIndex]) as "ARCHIVE//MEMBER", so it is unpacked when it plays; any
// other file its path.
std::string listedFilePath(SourceKind kind, const std::string& path, const std::vector<std::string>& archiveImages,
                           std::size_t imageIndex);

// A tape's or a program file's rows as directory rows (PRG files, ENUM the entry number),
// the tape's name as the disk name and the format ("T64", "PRG", "P00") as the disk ID; so
// they list and print like a disk's directory.
cbm::DirectoryListing programsAsDirectory(const Source& source, cbm::ListOptions options = {});

}  // namespace quillmar::sources
