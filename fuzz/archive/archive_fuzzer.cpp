// Arbitrary bytes as a zip and as a gzip file: the listing, and the unpacking of every
// member under the disk image cap.
#include <cstddef>
#include <cstdint>

#include "core/archive/archive_reader.h"
#include "core/cbm/disk_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillmar::archive;
    for (const ArchiveFormat format : {ArchiveFormat::zip, ArchiveFormat::gzip}) {
        const ArchiveContents contents = listArchive({data, size}, format, "fuzz.d64.gz");
        for (const ArchiveMember& member : contents.members)
            (void)unpackMember({data, size}, format, "fuzz.d64.gz", member.name, quillmar::cbm::kMaxImageSize);
    }
    return 0;
}
