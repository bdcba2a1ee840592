// The per-user folder where an image played from an archive is unpacked, so that the
// emulator gets a plain image:
// CACHE/quillmar/unpacked/<archive name>-<short hash>/<entry key>/NAME.d64, CACHE being the
// user's cache folder (user_folders.h). Both hashes are contentHash (content_hash.h): the
// folder's of the archive file's bytes, the entry key's of the member's path inside the
// archive and the unpacked bytes, so two same-named members (dir1/DISK.d64, dir2/DISK.d64)
// never share a file, even when two players unpack them at once; the same member with the
// same bytes always comes to the same file. An image that earlier versions unpacked under
// folders named by another hash is found by its bytes and linked to its new name, not
// unpacked again.
//
// An image is unpacked once: the same bytes already there are used as they are. A
// different file under the name (planted there, or a hash collision) is never overwritten;
// the image takes the next free name, "NAME-2.d64" and so on. Files are written through a
// temporary file and a rename, and the folders must be real folders, so a planted link is
// never written through.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/archive/archive_path.h"

namespace quillmar::archive {

// The user's cache folder; empty when the user has none.
std::filesystem::path userCacheFolder();

// "<archive name>-<8 hex digits of the hash>", with characters a file name must not hold
// (and ':', which splits the emulator's autostart argument) as '_'.
std::string unpackFolderName(std::string_view archiveFileName, std::uint64_t archiveHash);

// The entry key: 16 hex digits of a hash of the member path and the unpacked bytes.
std::string unpackEntryName(std::string_view memberPath, Bytes bytes);

// Stores an opened archive image below cacheFolder and returns its file. Failures:
// noUserFolder for an empty cacheFolder, unwritable.
Result<std::filesystem::path> storeUnpackedImage(const std::filesystem::path& cacheFolder, const ArchiveImage& image);

}  // namespace quillmar::archive
