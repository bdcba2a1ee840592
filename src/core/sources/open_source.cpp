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

bool openArchive(const archive::ArchivePath& where, Source& source, std::string& message) {
    archive::ArchiveImage opened = archive::openArchiveImage(where);
    if (!opened) {
        message = opened.message;
        return false;
    }
    source.kind = archive::archiveFormatOfName(where.archive) == archive::ArchiveFormat::zip ? SourceKind::zipArchive
                                                                                            : SourceKind::gzipImage;
    source.displayName = opened.displayName;
    source.archivePath = opened.archivePath;
    source.archiveImages = std::move(opened.diskImages);
    source.imageIndex = opened.index;
    source.image.loadBytes(opened.bytes);
    return true;
}

bool openPrograms(const std::string& path, SourceKind kind, Source& source, std::string& message) {
    const std::filesystem::path file(path);
    const std::size_t cap = kind == SourceKind::t64Tape  ? tape::kT64ReadCap
                            : kind == SourceKind::prgFile ? tape::kPrgReadCap
                                                          : tape::kP00ReadCap;
    const FileRead read = readRegularFile(file, cap);
    std::string error;
    const std::string stem = file.stem().string();
    const bool ok = !read ? (error = read.message, false)
                    : kind == SourceKind::t64Tape ? tape::readT64Directory(read.bytes, source.programs, error)
                    : kind == SourceKind::prgFile ? tape::readPrgFile(read.bytes, stem, source.programs, error)
                                                  : tape::readP00File(read.bytes, stem, source.programs, error);
    if (!ok) {
        message = path + ": " + error;
        return false;
    }
    source.kind = kind;
    source.displayName = file.filename().string();
    return true;
}

// Opened without blocking, so a FIFO in the list never hangs the player.
bool readableRegularFile(const std::string& path, std::string& message) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        message = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) message = path + ": not a regular file";
    return regular;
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

bool openSource(const std::string& path, Source& source, std::string& message) {
    source = Source{};
    if (const auto where = archive::parseArchivePath(path)) return openArchive(*where, source, message);
    const SourceKind kind = sourceKindOfName(std::filesystem::path(path).filename().string());
    if (yieldsDiskImage(kind) || kind == SourceKind::none) {
        if (!cbm::loadKnownImage(path, source.image, message)) return false;
        source.kind = SourceKind::diskImage;
        source.displayName = std::filesystem::path(path).filename().string();
        return true;
    }
    return openPrograms(path, kind, source, message);
}

bool playablePath(const std::string& path, std::string& playable, std::string& message,
                  const std::filesystem::path& cacheFolder) {
    const auto where = archive::parseArchivePath(path);
    if (!where) {
        if (!readableRegularFile(path, message)) return false;
        playable = path;
        return true;
    }
    const archive::ArchiveImage opened = archive::openArchiveImage(*where);
    if (!opened) {
        message = opened.message;
        return false;
    }
    std::filesystem::path stored;
    if (!archive::storeUnpackedImage(cacheFolder, opened, stored, message)) return false;
    playable = stored.string();
    return true;
}

std::string listedFilePath(SourceKind kind, const std::string& path, const std::vector<std::string>& archiveImages,
                           std::size_t imageIndex) {
    if (kind != SourceKind::zipArchive) return path;
    const auto where = archive::parseArchivePath(path);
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
        row.rawName.fill(0xA0);
        std::copy_n(program.name.begin(), std::min<std::size_t>(program.name.size(), cbm::kNameLength),
                    row.rawName.begin());
        row.blocks = static_cast<std::uint16_t>(program.blocks);
        row.slot = program.number;
        // The listed name drops what a directory slot's name drops: padding and control bytes.
        std::copy_if(program.name.begin(), program.name.end(), std::back_inserter(row.name), [](char c) {
            const auto b = static_cast<std::uint8_t>(c);
            return b >= 0x20 && b != 0xA0;
        });
        if (options.small) cbm::foldShiftedCodes(row.name);
        listing.entries.push_back(std::move(row));
    }
    return listing;
}

}  // namespace quillmar::sources
