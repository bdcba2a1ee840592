/*
 * Builds picture file names from hashes of an image's bytes and of a program name, and looks such
 * a file up in a folder. Lookup first runs the entry through buildEmulatorCommand, then reads and
 * hashes the image, then checks that the file exists. A picture is found only if it was saved
 * under the same bytes and the same converted name.
 */
#include "core/playlist/entry_picture.h"

#include <cstdio>
#include <system_error>

#include "core/archive/archive_path.h"
#include "core/common/content_hash.h"
#include "core/common/file_io.h"
#include "core/common/user_folders.h"
#include "core/playlist/emulator_command.h"

namespace quillmar::playlist {
namespace {

// The most bytes read to name a picture: the largest image any kind of entry plays.
constexpr std::size_t kMaxNamedImage = 16u << 20;
constexpr std::size_t kReadableLength = 16;

// Runs of other characters become one underscore, with none at either end: "Hello, World!" gives
// "hello_world". The length limit counts underscores too, and a name that keeps nothing becomes
// "program".
std::string readablePart(std::string_view programName) {
    std::string out;
    for (const char c : programName) {
        if (out.size() == kReadableLength) break;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (letter) out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        else if (!out.empty() && out.back() != '_') out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? "program" : out;
}

Bytes bytesOf(std::string_view text) { return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}; }

}  // namespace

std::string entryPictureName(Bytes image, std::string_view programName) {
    char digits[32];
    const std::uint64_t name = contentHash(bytesOf(programName));
    // Both numbers are zero-padded, so this prefix has a fixed 26 characters and fits the buffer.
    // The 64-bit name hash is folded to 32 bits by XOR of its halves.
    std::snprintf(digits, sizeof digits, "%016llx-%08x-", static_cast<unsigned long long>(contentHash(image)),
                  static_cast<unsigned>((name >> 32) ^ (name & 0xffffffffu)));
    return digits + readablePart(programName) + ".png";
}

std::optional<std::string> entryPictureNameOfFile(const std::string& imagePath, std::string_view programName) {
    if (const auto inArchive = archive::parseArchivePath(imagePath)) {
        const Result<archive::ArchiveImage> image = archive::openArchiveImage(*inArchive);
        if (!image) return std::nullopt;
        return entryPictureName(image->bytes, programName);
    }
    const Result<std::vector<std::uint8_t>> read = readRegularFile(imagePath, kMaxNamedImage);
    if (!read) return std::nullopt;
    return entryPictureName(read.value(), programName);
}

// An empty cache path is passed on as it is; appending to it would give a folder relative to the
// working directory.
std::filesystem::path entryPictureFolder() {
    const std::filesystem::path cache = userFolder(UserFolder::cache);
    return cache.empty() ? cache : cache / "quillmar" / "screens";
}

std::optional<std::filesystem::path> keptEntryPicture(const PlaylistEntry& entry, std::string_view programFolder,
                                                      const std::filesystem::path& folder) {
    if (folder.empty()) return std::nullopt;
    // The command's name is hashed, not the entry's: it is lower-cased, may be cut or have
    // characters replaced, and is empty for a program file.
    const EmulatorCommand command = buildEmulatorCommand(entry, programFolder);
    const std::optional<std::string> name = entryPictureNameOfFile(command.imagePath, command.programName);
    if (!name) return std::nullopt;
    std::error_code ec;
    const std::filesystem::path file = folder / *name;
    // With the error code a failed check counts as no picture instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

// Three digits are a minimum: 7 gives "007-", 1234 gives "1234-".
std::string numberedPictureName(int number, std::string_view programName) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d-", number);
    return digits + readablePart(programName) + ".png";
}

}  // namespace quillmar::playlist
