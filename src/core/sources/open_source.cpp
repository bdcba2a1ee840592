/*
 * Chooses how to open a path, from its form and its file name, and gathers the result in one
 * Source. Archives and plain images fill its disk image, while tapes and program files fill its
 * program rows, which programsAsDirectory then reshapes into a disk-style listing. playablePath
 * and listedFilePath work from paths instead, for playing a file and for naming it in entries.
 * Failures from the lower layers are passed up to the caller.
 */
#include "core/sources/open_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/archive/archive_path.h"
#include "core/common/file_io.h"
#include "core/tape/program_file.h"
#include "core/tape/t64_tape.h"

namespace quillmar::sources {

namespace {

constexpr std::uint8_t kPrgType = 0x82;

Result<Source> openArchive(const archive::ArchivePath& where) {
    Result<archive::ArchiveImage> opened = archive::openArchiveImage(where);
    if (!opened) return opened.failure();
    Source source;
    source.kind = archive::archiveFormatOfName(where.archive) == archive::ArchiveFormat::zip ? SourceKind::zipArchive
                                                                                            : SourceKind::gzipImage;
    source.displayName = opened->displayName;
    source.archivePath = opened->archivePath;
    source.archiveImages = std::move(opened->diskImages);
    source.imageIndex = opened->index;
    source.image.loadBytes(opened->bytes);
    return source;
}

// Expects one of the three program kinds: the last arm of both choices takes whatever is neither
// T64 nor PRG as P00, so a new kind needs an arm in each.
Result<Source> openPrograms(const std::string& path, SourceKind kind) {
    const std::filesystem::path file(path);
    const std::size_t cap = kind == SourceKind::t64Tape  ? tape::kT64ReadCap
                            : kind == SourceKind::prgFile ? tape::kPrgReadCap
                                                          : tape::kP00ReadCap;
    const Result<std::vector<std::uint8_t>> read = readRegularFile(file, cap);
    if (!read) return read.failure();
    // "GAME.prg" gives "GAME", passed on for naming the program; the T64 reader gets no stem.
    const std::string stem = file.stem().string();
    Result<tape::ProgramListing> listed = kind == SourceKind::t64Tape ? tape::readT64Directory(read.value())
                                          : kind == SourceKind::prgFile ? tape::readPrgFile(read.value(), stem)
                                                                        : tape::readP00File(read.value(), stem);
    // The readers see only bytes, so the path is added to their failure here.
    if (!listed) return fileFailure(listed.failure().kind, path, listed.failure().detail);
    Source source;
    source.kind = kind;
    source.displayName = file.filename().string();
    source.programs = std::move(listed).value();
    return source;
}

// Opened without blocking, so a FIFO in the list never hangs the player.
Result<Done> readableRegularFile(const std::string& path) {
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile, and O_NOCTTY stops a
    // terminal device from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Saved at once, because later library calls may change errno.
        const int error = errno;
        return fileFailure(error == ENOENT ? FailureKind::missing : FailureKind::unreadable, path, std::strerror(error));
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the answer is about the very file that was
    // opened. The result is kept so that one close serves both outcomes.
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) return fileFailure(FailureKind::notRegular, path, "not a regular file");
    return Done{};
}

std::string_view formatTag(SourceKind kind) noexcept {
    switch (kind) {
        case SourceKind::t64Tape: return "T64";
        case SourceKind::prgFile: return "PRG";
        case SourceKind::p00File: return "P00";
        default: return {};
    }
}

}  // namespace

Result<Source> openSource(const std::string& path) {
    // Must come before the name test: the last part of "ARCHIVE.zip//INNER.d64" is "INNER.d64",
    // which would pass for a plain disk image.
    if (const auto where = archive::parseArchivePath(path)) return openArchive(*where);
    const SourceKind kind = sourceKindOfName(std::filesystem::path(path).filename().string());
    // yieldsDiskImage is false for none as well, so none is excluded by hand to let unknown names
    // reach the disk loader.
    if (!yieldsDiskImage(kind) && kind != SourceKind::none) return openPrograms(path, kind);
    Source source;
    if (Result<Done> loaded = cbm::loadKnownImage(path, source.image); !loaded) return loaded.failure();
    source.kind = SourceKind::diskImage;
    source.displayName = std::filesystem::path(path).filename().string();
    return source;
}

Result<std::string> playablePath(const std::string& path, const std::filesystem::path& cacheFolder) {
    const auto where = archive::parseArchivePath(path);
    if (!where) {
        // Only opens and closes the file without looking at its contents, so a path accepted here
        // can still be refused by openSource.
        if (Result<Done> readable = readableRegularFile(path); !readable) return readable.failure();
        return path;
    }
    const Result<archive::ArchiveImage> opened = archive::openArchiveImage(*where);
    if (!opened) return opened.failure();
    const Result<std::filesystem::path> stored = archive::storeUnpackedImage(cacheFolder, opened.value());
    if (!stored) return stored.failure();
    return stored->string();
}

std::string listedFilePath(SourceKind kind, const std::string& path, const std::vector<std::string>& archiveImages,
                           std::size_t imageIndex) {
    if (kind != SourceKind::zipArchive) return path;
    const auto where = archive::parseArchivePath(path);
    // With "PACK.zip" and images A.d64 and B.d64, index 1 gives "PACK.zip//B.d64". A member
    // already named in path is replaced, as only the archive part is kept. An index outside the
    // list, as with an empty list, falls back to path.
    if (!where || imageIndex >= archiveImages.size()) return path;
    return archive::joinArchivePath(where->archive, archiveImages[imageIndex]);
}

cbm::DirectoryListing programsAsDirectory(const Source& source, cbm::ListOptions options) {
    cbm::DirectoryListing listing;
    listing.diskName = source.programs.title;
    listing.diskId = formatTag(source.kind);
    listing.largeIcons.assign(1, cbm::LargeIcon{});
    listing.smallIcons.assign(1, cbm::SmallIcon{});
    for (const tape::ProgramRow& program : source.programs.rows) {
        cbm::DirectoryEntry row;
        row.type = kPrgType;
        // Filled before the copy, so a name shorter than the field keeps 0xA0 after its last
        // character; a longer one is cut at kNameLength.
        row.rawName.fill(0xA0);
        std::copy_n(program.name.begin(), std::min<std::size_t>(program.name.size(), cbm::kNameLength),
                    row.rawName.begin());
        row.blocks = static_cast<std::uint16_t>(program.blocks);
        row.slot = program.number;
        // The listed name drops what a directory slot's name drops: padding and control bytes.
        std::copy_if(program.name.begin(), program.name.end(), std::back_inserter(row.name), [](char c) {
            // Compared as unsigned, since where char is signed the codes from 0x80 up would be
            // negative and fail the test against 0x20.
            const auto b = static_cast<std::uint8_t>(c);
            return b >= 0x20 && b != 0xA0;
        });
        // Folds only the listed name; rawName keeps the program's own codes.
        if (options.small) cbm::foldShiftedCodes(row.name);
        listing.entries.push_back(std::move(row));
    }
    return listing;
}

}  // namespace quillmar::sources
