// Makes .zip and .gz files in memory for the tests, with libarchive's writer, plus the
// hand edits that turn a good archive into a bad one.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quillmar::archive::testing {

using ByteVector = std::vector<std::uint8_t>;
using Member = std::pair<std::string, ByteVector>;

inline constexpr std::size_t kD64Size = 174848;

// A D64-sized image whose bytes tell images apart.
inline ByteVector diskBytes(std::uint8_t variant, std::size_t size = kD64Size) {
    ByteVector bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(variant + i / 256);
    return bytes;
}

inline ByteVector writeArchive(const std::vector<Member>& members, bool gzip, bool stored = false) {
    ByteVector out;
    struct archive* a = archive_write_new();
    if (gzip) {
        archive_write_set_format_raw(a);
        archive_write_add_filter_gzip(a);
    } else {
        archive_write_set_format_zip(a);
        archive_write_set_options(a, "zip:hdrcharset=UTF-8");  // sets the UTF-8 flag, as current tools do
        if (stored) archive_write_set_options(a, "zip:compression=store");
    }
    const auto write = [](struct archive*, void* data, const void* buffer, std::size_t length) -> la_ssize_t {
        auto* bytes = static_cast<ByteVector*>(data);
        bytes->insert(bytes->end(), static_cast<const std::uint8_t*>(buffer), static_cast<const std::uint8_t*>(buffer) + length);
        return static_cast<la_ssize_t>(length);
    };
    archive_write_set_bytes_in_last_block(a, 1);
    if (archive_write_open(a, &out, nullptr, write, nullptr) != ARCHIVE_OK) throw std::runtime_error(archive_error_string(a));
    for (const auto& [name, bytes] : members) {
        struct archive_entry* e = archive_entry_new();
        archive_entry_set_pathname_utf8(e, name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(bytes.size()));
        if (archive_write_header(a, e) != ARCHIVE_OK) throw std::runtime_error(archive_error_string(a));
        archive_write_data(a, bytes.data(), bytes.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

inline ByteVector makeZip(const std::vector<Member>& members) { return writeArchive(members, false); }
// Members stored as they are, so that the archive is as large as what it holds.
inline ByteVector makeStoredZip(const std::vector<Member>& members) { return writeArchive(members, false, true); }
inline ByteVector makeGzip(const ByteVector& bytes) { return writeArchive({{"data", bytes}}, true); }

// Sets the uncompressed size every header of the archive claims, as a bomb's maker would.
inline void claimUncompressedSize(ByteVector& zip, std::uint32_t size) {
    const auto patch = [&](const char* signature, std::size_t sizeOffset) {
        for (std::size_t i = 0; i + sizeOffset + 4 <= zip.size(); ++i)
            if (std::memcmp(zip.data() + i, signature, 4) == 0) std::memcpy(zip.data() + i + sizeOffset, &size, 4);
    };
    patch("PK\x03\x04", 22);  // local header
    patch("PK\x01\x02", 24);  // central directory
}

}  // namespace quillmar::archive::testing
