/*
 * Finds further disks for an entry from its first one, by one of two ways. If the path names an
 * archive member, the archive is opened and its other disk images are listed. Otherwise the file
 * name must end in a dash and a number before its extension, and the numbered neighbours are
 * looked for on disk. Relative paths are resolved for access only, so results keep the form the
 * caller gave.
 */
#include "core/playlist/disk_set.h"

#include <filesystem>
#include <system_error>

#include "core/archive/archive_path.h"
#include "core/playlist/emulator_command.h"
#include "core/playlist/playlist_entry.h"

namespace quillmar::playlist {

namespace fs = std::filesystem;

std::vector<std::string> diskSetCandidates(const std::string& d64, std::string_view programFolder) {
    std::vector<std::string> found;
    if (const auto named = archive::parseArchivePath(d64)) {
        const auto opened = archive::parseArchivePath(absoluteImagePath(d64, programFolder));
        if (!opened) return found;
        const Result<archive::ArchiveImage> image = archive::openArchiveImage(*opened);
        if (!image) return found;
        for (const std::string& member : image->diskImages) {
            if (member == image->memberName) continue;
            // Joined to the archive path as given, not the resolved one, so a relative entry gets
            // relative members.
            found.push_back(archive::joinArchivePath(named->archive, member));
            // The entry's own disk takes one of the kMaxDisksPerEntry places.
            if (found.size() + 1 == kMaxDisksPerEntry) break;
        }
        return found;
    }
    // NAME-N.EXT: the part before the last dash and the extension, N all digits.
    const std::size_t slash = d64.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : d64.substr(0, slash + 1);
    const std::string file = d64.substr(folder.size());
    const std::size_t dot = file.rfind('.');
    const std::size_t dash = file.rfind('-', dot);
    // Also turns away an empty number, as in "Demo-.d64", which the digit loop would let through.
    if (dot == std::string::npos || dash == std::string::npos || dash + 1 >= dot) return found;
    for (std::size_t i = dash + 1; i < dot; ++i) {
        if (file[i] < '0' || file[i] > '9') return found;
    }
    // For "Demo-2.d64" the dash is at 4 and the dot at 6, giving "Demo-" and ".d64"; "Demo-1.d64",
    // "Demo-3.d64" and so on are then tried.
    const std::string stem = file.substr(0, dash + 1);
    const std::string extension = file.substr(dot);
    for (std::size_t n = 1; n <= kMaxDisksPerEntry; ++n) {
        const std::string candidate = folder + stem + std::to_string(n) + extension;
        if (candidate == d64) continue;
        std::error_code ec;
        if (fs::is_regular_file(absoluteImagePath(candidate, programFolder), ec)) found.push_back(candidate);
    }
    return found;
}

}  // namespace quillmar::playlist
