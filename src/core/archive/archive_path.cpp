#include "core/archive/archive_path.h"

#include "core/cbm/disk_image.h"
#include "core/common/file_io.h"

namespace quillmar::archive {

std::optional<ArchivePath> parseArchivePath(std::string_view path) {
    for (std::size_t at = path.find(kMemberSeparator); at != std::string_view::npos;
         at = path.find(kMemberSeparator, at + 1)) {
        const std::string_view archive = path.substr(0, at);
        if (archiveFormatOfName(archive))
            return ArchivePath{std::string(archive), std::string(path.substr(at + kMemberSeparator.size()))};
    }
    if (archiveFormatOfName(path)) return ArchivePath{std::string(path), {}};
    return std::nullopt;
}

std::string joinArchivePath(std::string_view archive, std::string_view member) {
    return std::string(archive) + std::string(kMemberSeparator) + std::string(member);
}

std::uint64_t archiveHash(Bytes bytes) noexcept {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
    return hash;
}

ArchiveImage openArchiveImage(const ArchivePath& path) {
    ArchiveImage image;
    image.archivePath = path.archive;
    const auto fail = [&](ArchiveError error, const std::string& where, const std::string& reason) {
        image.error = error;
        image.message = where + ": " + reason;
        image.bytes.clear();
        return std::move(image);
    };
    const std::optional<ArchiveFormat> format = archiveFormatOfName(path.archive);
    if (!format) return fail(ArchiveError::unreadable, path.archive, "not a .zip or .gz archive");
    const FileRead file = readRegularFile(path.archive, kArchiveReadCap);
    if (!file) return fail(ArchiveError::unreadable, path.archive, file.message);
    image.archiveHash = archiveHash(file.bytes);

    const std::string fileName(memberFileName(path.archive));
    const ArchiveContents contents = listArchive(file.bytes, *format, fileName);
    if (!contents) return fail(contents.error, path.archive, contents.message);
    image.diskImages = contents.diskImages();

    if (path.member.empty()) {
        if (image.diskImages.empty()) {
            std::string reason = "no disk image inside";
            for (const ArchiveMember& m : contents.members)
                if (m.diskImage && m.unsafeName) reason += "; skipped \"" + m.name + "\", whose name leads outside the archive";
            return fail(ArchiveError::noDiskImage, path.archive, reason);
        }
        image.memberName = image.diskImages.front();
    } else {
        image.memberName = path.member;
    }
    const std::string where = joinArchivePath(path.archive, image.memberName);
    for (std::size_t i = 0; i < image.diskImages.size(); ++i)
        if (image.diskImages[i] == image.memberName) image.index = i;
    image.displayName = std::string(memberFileName(image.memberName));

    UnpackedMember unpacked = unpackMember(file.bytes, *format, fileName, image.memberName,
                                           cbm::imageFileCap(image.memberName));
    if (!unpacked) return fail(unpacked.error, where, unpacked.message);
    if (const std::string problem = cbm::imageBytesProblem(unpacked.bytes); !problem.empty())
        return fail(ArchiveError::notDiskImage, where, problem);
    image.bytes = std::move(unpacked.bytes);
    return image;
}

}  // namespace quillmar::archive
