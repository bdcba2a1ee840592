// Arbitrary bytes as a zip and as a gzip file, from memory and from a file read in pieces:
// the listing, and the unpacking of every member under the disk image cap.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "core/archive/archive_reader.h"
#include "core/cbm/disk_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillmar::archive;
    const int fd = ::memfd_create("archive", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (::write(fd, data, size) != static_cast<ssize_t>(size)) {
        ::close(fd);
        return 0;
    }
    for (const ArchiveSource& source : {ArchiveSource(data, size), ArchiveSource::file(fd, size)}) {
        for (const ArchiveFormat format : {ArchiveFormat::zip, ArchiveFormat::gzip}) {
            const quillmar::Result<ArchiveContents> contents = listArchive(source, format, "fuzz.d64.gz");
            if (!contents) continue;
            for (const ArchiveMember& member : contents->members)
                (void)unpackMember(source, format, "fuzz.d64.gz", member.name, quillmar::cbm::kMaxImageSize);
        }
    }
    ::close(fd);
    return 0;
}
