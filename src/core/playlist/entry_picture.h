// The picture of an entry's screen, taken just before the entry ends, and where it is kept:
// in the user's cache, named by the image's bytes and the program, so the same program on
// the same disk finds its picture wherever the disk lies and whatever it is called (a zip's
// member and its unpacked copy alike).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/byte_reader.h"
#include "core/playlist/playlist_entry.h"

namespace quillmar::playlist {

// "<16 hex digits of the image's hash>-<8 of the name's>-<name>.png", the name cut to
// letters and digits for people to read (the hash tells names apart).
std::string entryPictureName(Bytes image, std::string_view programName);

// The same for an image file: a plain file read, an archive's image unpacked; nothing when
// it cannot be read.
std::optional<std::string> entryPictureNameOfFile(const std::string& imagePath, std::string_view programName);

// CACHE/quillmar/screens (user_folders.h); empty when the user has no cache folder.
std::filesystem::path entryPictureFolder();

// The picture an earlier show kept for the entry in `folder`, named as the emulator named it
// (the entry's image made absolute from `programFolder`, its program as the emulator gets
// it); none when there is none or the image cannot be read. Reads the image: not for the
// GUI thread.
std::optional<std::filesystem::path> keptEntryPicture(const PlaylistEntry& entry, std::string_view programFolder,
                                                      const std::filesystem::path& folder);

// What play --screens writes for entry `number`: "007-NAME.png", the name as above.
std::string numberedPictureName(int number, std::string_view programName);

}  // namespace quillmar::playlist
