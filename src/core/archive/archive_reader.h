// Reading the archives C64 files come in, .zip and gzip-compressed images, through
// libarchive. An archive is read from memory or from a file the caller opened (with its
// cap), piece by piece, so that a large archive is never held whole; nothing here opens a
// path.
//
// A member is unpacked into memory only up to the caller's cap: a member that would unpack
// to more (a zip bomb, whatever its header claims) is refused once the cap is passed,
// before any more of it is inflated. Member names that leave the archive ("../x.d64",
// "/x.d64") are listed as unsafe and never unpacked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/byte_reader.h"
#include "core/common/failure.h"

namespace quillmar::archive {

enum class ArchiveFormat { zip, gzip };

// Scene archives of disk images run to a few megabytes; this is ample.
inline constexpr std::size_t kArchiveReadCap = 64u << 20;
// More members than this is no archive of C64 files.
inline constexpr std::size_t kMaxArchiveMembers = 10000;

// The format a file name says: ".zip" or ".gz", in any case.
std::optional<ArchiveFormat> archiveFormatOfName(std::string_view fileName) noexcept;
// ".d64", ".d71", ".d81", ".g64" or ".g71", in any case.
bool hasDiskImageExtension(std::string_view fileName) noexcept;
// Empty, absolute ("/x", "C:x") or with a ".." part, '/' and '\\' both counting as
// separators.
bool isUnsafeMemberName(std::string_view name) noexcept;
// The part after the last '/' (or '\\').
std::string_view memberFileName(std::string_view name) noexcept;

struct ArchiveMember {
    std::string name;         // the path inside the archive, UTF-8 where the archive says so
    bool diskImage = false;   // by its extension
    bool unsafeName = false;  // never unpacked
};

struct ArchiveContents {
    std::vector<ArchiveMember> members;  // files only, in archive order

    // The members that can be shown as disk images, in archive order.
    std::vector<std::string> diskImages() const;
};

// Where an archive's bytes come from: memory, or an open file of a known size.
struct ArchiveSource {
    Bytes bytes;
    int fd = -1;  // when not negative, read from here instead
    std::uint64_t fileSize = 0;

    ArchiveSource(Bytes memory) : bytes(memory) {}
    ArchiveSource(const std::vector<std::uint8_t>& memory) : bytes(memory) {}
    ArchiveSource(const std::uint8_t* data, std::size_t size) : bytes(data, size) {}
    static ArchiveSource file(int fd, std::uint64_t size) {
        ArchiveSource source(Bytes{});
        source.fd = fd;
        source.fileSize = size;
        return source;
    }
};

// For a gzip file the one member is the file's own name without ".gz". Failures carry no
// path (the caller knows the archive): malformed "damaged archive (...)".
Result<ArchiveContents> listArchive(const ArchiveSource& archive, ArchiveFormat format,
                                    std::string_view archiveFileName);

// The member's bytes. Failures: malformed (damaged, or a name that leads outside the
// archive), notFound, unsupported (encrypted), tooLarge ("unpacks to more than N bytes;
// refused").
Result<std::vector<std::uint8_t>> unpackMember(const ArchiveSource& archive, ArchiveFormat format,
                                               std::string_view archiveFileName, std::string_view memberName,
                                               std::size_t maxBytes);

}  // namespace quillmar::archive
