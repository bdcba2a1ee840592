#include "core/archive/unpack_cache.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/common/content_hash.h"
#include "core/common/file_io.h"
#include "core/common/user_folders.h"

namespace quillmar::archive {

namespace {
// Far more same-named, different images than one archive name ever brings.
constexpr int kMaxNameTries = 100;

std::string safeFileName(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\' || c == ':') c = '_';
    // These names mean a folder or nothing at all; they become "_", "_." and "_..".
    if (out.empty() || out == "." || out == "..") out = "_" + out;
    return out;
}

// The name with "-N" before its extension.
std::string numberedName(const std::string& name, int n) {
    if (n == 1) return name;
    const std::size_t dot = name.rfind('.');
    // A leading dot starts no extension: with n = 2, "GAME.D64" gives "GAME-2.D64", but ".d64"
    // gives ".d64-2".
    const std::size_t stem = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, stem) + "-" + std::to_string(n) + name.substr(stem);
}

bool isRealFolder(const std::filesystem::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder is not accepted as one.
    return std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::directory;
}

// Whether path is a regular file (not a link) holding exactly bytes.
bool holdsSameBytes(const std::filesystem::path& path, Bytes bytes) {
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::regular) return false;
    const Result<std::vector<std::uint8_t>> existing = readRegularFile(path, bytes.size());
    return existing && std::ranges::equal(existing.value(), bytes);
}

bool isHexName(std::string_view name, std::size_t digits) {
    return name.size() == digits && std::ranges::all_of(name, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// An image an earlier version unpacked for the same archive name, under folders named by
// another hash: "<archive>-<8 hex digits>/<16 hex digits>/NAME[-N].d64" holding the same
// bytes. Those names cannot be worked out from the bytes any more, so they are looked for.
std::optional<std::filesystem::path> earlierCopy(const std::filesystem::path& unpacked, const std::string& archiveFolder,
                                                 const std::string& name, Bytes bytes) {
    constexpr std::size_t kMaxLooked = 1000;  // the folders of a cache that was never cleaned
    const std::string prefix = archiveFolder.substr(0, archiveFolder.size() - 8);
    std::error_code ec;
    std::size_t looked = 0;
    for (auto it = std::filesystem::directory_iterator(unpacked, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (++looked > kMaxLooked) break;
        const std::string folder = it->path().filename().string();
        if (folder == archiveFolder || !folder.starts_with(prefix) || !isHexName(folder.substr(prefix.size()), 8) ||
            !isRealFolder(it->path()))
            continue;
        std::error_code inner;
        for (auto entry = std::filesystem::directory_iterator(it->path(), inner);
             !inner && entry != std::filesystem::directory_iterator(); entry.increment(inner)) {
            if (!isHexName(entry->path().filename().string(), 16) || !isRealFolder(entry->path())) continue;
            for (int n = 1; n <= kMaxNameTries; ++n) {
                const std::filesystem::path candidate = entry->path() / numberedName(name, n);
                if (holdsSameBytes(candidate, bytes)) return candidate;
                std::error_code gone;
                if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, gone))) break;
            }
        }
    }
    return std::nullopt;
}
}  // namespace

std::filesystem::path userCacheFolder() { return userFolder(UserFolder::cache); }

std::string unpackEntryName(std::string_view memberPath, Bytes bytes) {
    // The member path first, with a byte no path holds after it, then the bytes.
    std::vector<std::uint8_t> key(memberPath.begin(), memberPath.end());
    key.push_back(0);
    key.insert(key.end(), bytes.begin(), bytes.end());
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(contentHash(key)));
    return digits;
}

std::string unpackFolderName(std::string_view archiveFileName, std::uint64_t hash) {
    char digits[9];
    // Folds the two halves into 32 bits: 0x0000000100000002 gives "00000003". Eight digits and the
    // end mark fill the buffer.
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>((hash >> 32) ^ (hash & 0xFFFFFFFFu)));
    return safeFileName(archiveFileName) + "-" + digits;
}

Result<std::filesystem::path> storeUnpackedImage(const std::filesystem::path& cacheFolder, const ArchiveImage& image) {
    if (cacheFolder.empty()) return failure(FailureKind::noUserFolder, noUserFolderMessage(UserFolder::cache));
    std::filesystem::path folder = cacheFolder;
    // The cache folder itself is the user's business (a link to another disk is common);
    // the folders below it are ours.
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    const std::string archiveFolder = unpackFolderName(memberFileName(image.archivePath), image.archiveHash);
    for (const std::string& part : {std::string("quillmar"), std::string("unpacked"), archiveFolder,
                                    unpackEntryName(image.memberName, image.bytes)}) {
        folder /= part;
        std::error_code ec;
        std::filesystem::create_directory(folder, ec);
        if (!isRealFolder(folder))
            return fileFailure(FailureKind::unwritable, folder.string(),
                               std::string("cannot be made a folder") +
                                   (ec ? " (" + ec.message() + ")" : " (a link or a file is in the way)"));
    }
    const std::string name = safeFileName(image.displayName);
    for (int n = 1; n <= kMaxNameTries; ++n) {
        const std::filesystem::path candidate = folder / numberedName(name, n);
        if (holdsSameBytes(candidate, image.bytes)) return candidate;
        std::error_code ec;
        if (std::filesystem::symlink_status(candidate, ec).type() != std::filesystem::file_type::not_found) continue;
        // What an earlier version unpacked moves to its name here, the old name staying; a
        // new link never replaces anything.
        if (const auto earlier = earlierCopy(folder.parent_path().parent_path(), archiveFolder, name, image.bytes)) {
            std::error_code linked;
            std::filesystem::create_hard_link(*earlier, candidate, linked);
            if (!linked) return candidate;
        }
        if (const Result<Done> written = writeFileAtomically(candidate, image.bytes); !written) return written.failure();
        return candidate;
    }
    return fileFailure(FailureKind::unwritable, folder.string(), "no free name for " + name);
}

}  // namespace quillmar::archive
