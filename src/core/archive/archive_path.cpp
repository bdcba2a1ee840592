/*
 * Turns a path such as "A.zip//B.d64" into the checked bytes of one disk image. Splitting and
 * joining work on the text alone; openArchiveImage then opens the archive once and goes over the
 * same descriptor three times, to hash it, to list it and to unpack one member. Reads give their
 * own offsets, so no pass depends on where the one before stopped. The listing has to come before
 * the unpacking, because a path without a member gets its member name from it.
 */
#include "core/archive/archive_path.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "core/cbm/disk_image.h"
#include "core/common/content_hash.h"
#include "core/common/file_io.h"

namespace quillmar::archive {

std::optional<ArchivePath> parseArchivePath(std::string_view path) {
    // In "x//a.zip//b.d64" the separator at 1 leaves "x", no archive, so the search goes on; the
    // one at 8 leaves "x//a.zip", and "b.d64" is the member. With nothing after the separator the
    // member is empty, which again means the first image.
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

namespace {

// The archive file's hash, read a piece at a time; false when a read fails.
bool hashFile(int fd, std::uint64_t size, std::uint64_t& hash, std::string& message) {
    std::array<std::uint8_t, 64 * 1024> piece;
    ContentHasher hasher;
    for (std::uint64_t at = 0; at < size;) {
        const ssize_t n = ::pread(fd, piece.data(), std::min<std::uint64_t>(piece.size(), size - at),
                                  static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 bytes before the known size means the file has shrunk. It has to end the
        // loop, since the offset would never advance again.
        if (n <= 0) {
            message = n < 0 ? std::strerror(errno) : "shorter than when it was opened";
            return false;
        }
        hasher.add({piece.data(), static_cast<std::size_t>(n)});
        at += static_cast<std::uint64_t>(n);
    }
    hash = hasher.hash();
    return true;
}

}  // namespace

Result<ArchiveImage> openArchiveImage(const ArchivePath& path) {
    ArchiveImage image;
    image.archivePath = path.archive;
    const std::optional<ArchiveFormat> format = archiveFormatOfName(path.archive);
    if (!format) return fileFailure(FailureKind::unsupported, path.archive, "not a .zip or .gz archive");
    // Read in pieces: only the listing and the one member are ever held.
    const Result<OpenedFile> opened = openRegularFile(path.archive, kArchiveReadCap);
    if (!opened) return opened.failure();
    const OpenedFile& file = opened.value();
    std::string readError;
    if (!hashFile(file.fd, file.size, image.archiveHash, readError))
        return fileFailure(FailureKind::unreadable, path.archive, readError);
    const ArchiveSource source = ArchiveSource::file(file.fd, file.size);
    // The reader's failures carry no path, so each is given one here: the archive for the listing,
    // "ARCHIVE//MEMBER" for the unpacking.
    const auto at = [](Failure f, std::string where) {
        f.path = std::move(where);
        return f;
    };

    // Both passes need the same name: for "GAME.d64.gz" the member "GAME.d64" is derived from it,
    // and unpackMember finds only what the listing called it.
    const std::string fileName(memberFileName(path.archive));
    const Result<ArchiveContents> contents = listArchive(source, *format, fileName);
    if (!contents) return at(contents.failure(), path.archive);
    image.diskImages = contents->diskImages();

    if (path.member.empty()) {
        if (image.diskImages.empty()) {
            std::string reason = "no disk image inside";
            for (const ArchiveMember& m : contents->members)
                if (m.diskImage && m.unsafeName) reason += "; skipped \"" + m.name + "\", whose name leads outside the archive";
            return fileFailure(FailureKind::notFound, path.archive, reason);
        }
        image.memberName = image.diskImages.front();
    } else {
        // Not looked up in the listing: unpackMember itself refuses a name that is absent or leads
        // outside.
        image.memberName = path.member;
    }
    const std::string where = joinArchivePath(path.archive, image.memberName);
    for (std::size_t i = 0; i < image.diskImages.size(); ++i)
        if (image.diskImages[i] == image.memberName) image.index = i;
    image.displayName = std::string(memberFileName(image.memberName));

    Result<std::vector<std::uint8_t>> unpacked =
        unpackMember(source, *format, fileName, image.memberName, cbm::imageFileCap(image.memberName));
    if (!unpacked) return at(unpacked.failure(), where);
    // An extension proves nothing about the contents, so the bytes are checked too; an empty text
    // means no problem.
    if (const std::string problem = cbm::imageBytesProblem(unpacked.value()); !problem.empty())
        return fileFailure(FailureKind::malformed, where, problem);
    image.bytes = std::move(unpacked).value();
    return image;
}

}  // namespace quillmar::archive
