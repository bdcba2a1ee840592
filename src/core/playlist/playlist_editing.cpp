/*
 * Holds the rules for turning a chosen program and its settings into a playlist entry, and for
 * moving entries. Settings are checked as text and stored as text; makePlaylistEntry does not
 * check them itself, so callers wanting valid values run checkSettings first. Image paths pass
 * through storedImagePath, which decides the form they are kept in.
 */
#include "core/playlist/playlist_editing.h"

#include "core/archive/archive_path.h"
#include "core/common/integer_text.h"
#include "core/sources/source_kind.h"

#include <algorithm>
#include <system_error>

namespace quillmar::playlist {
namespace {

constexpr char kSeparator = '/';

// The same folder, links and "." or ".." resolved; a folder that cannot be resolved is none.
bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ea, eb;
    const auto ca = std::filesystem::canonical(a, ea);
    const auto cb = std::filesystem::canonical(b, eb);
    // Two unresolvable folders must not match: both results would be empty and compare equal.
    return !ea && !eb && ca == cb;
}

}  // namespace

// The match is exact, case included; the result is a position in kKeyNames.
std::optional<std::size_t> keyItemIndex(std::string_view key) {
    const auto it = std::find(kKeyNames.begin(), kKeyNames.end(), key);
    if (it == kKeyNames.end()) return std::nullopt;
    return static_cast<std::size_t>(it - kKeyNames.begin());
}

bool qualifiesForPlaylist(std::string_view typeText, std::string_view gftText) {
    return gftText == "C64" && (typeText == "PRG" || typeText == ">PRG");
}

// Converts the row's type codes to their texts so that both overloads apply one rule.
bool qualifiesForPlaylist(const cbm::DirectoryEntry& row) {
    return qualifiesForPlaylist(cbm::fileTypeText(row.type), cbm::geosFileTypeText(row.geosType));
}

// Accepts 1 to kMaxSeconds, both included; zero, negative numbers and unparsable text give
// nothing.
std::optional<std::int32_t> secondsOfText(std::string_view text) {
    const auto seconds = parseIntegerText(text);
    if (!seconds || *seconds < 1 || *seconds > kMaxSeconds) return std::nullopt;
    return seconds;
}

// The key interval matters only when the key field asks for presses, so with "NO" or an empty key
// any interval text passes. The play time is always checked.
SettingsCheck checkSettings(const EntrySettings& settings) {
    return {!keyFieldPressesKeys(settings.key) || secondsOfText(settings.keyInterval).has_value(),
            secondsOfText(settings.playtime).has_value()};
}

std::string storedImagePath(const std::filesystem::path& demosFolder, std::string_view imagePath) {
    const auto where = archive::parseArchivePath(imagePath);
    // The member is cut off by length, which relies on the archive path being an unchanged prefix
    // of imagePath. For a plain file the member is empty.
    const std::string file = where ? where->archive : std::string(imagePath);
    // The member part stays as it is: it names a path inside the archive.
    const std::string member(imagePath.substr(file.size()));
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec).lexically_normal();
    if (ec) return std::string(imagePath);
    // A file directly in the demos folder, even when reached through a link, is stored with
    // demosFolder's own spelling, so a relative demosFolder gives a relative path. Others are
    // stored absolute.
    if (sameFolder(absolute.parent_path(), demosFolder)) {
        return (demosFolder / absolute.filename()).string() + member;
    }
    return absolute.string() + member;
}

PlaylistEntry makePlaylistEntry(const std::filesystem::path& demosFolder, std::string_view d64Name,
                                std::string_view programName, std::string_view programId,
                                const EntrySettings& settings) {
    PlaylistEntry entry;
    entry.d64 = storedImagePath(demosFolder, d64Name);
    entry.programName = programName;
    entry.programId = programId;
    entry.key = settings.key;
    entry.keyInterval = settings.keyInterval;
    entry.playtime = settings.playtime;
    return entry;
}

// Returns the moved entry's new index. In A B C D, moving 0 to 2 goes through A B A C D to B A C D
// and returns 1; moving 3 to 1 goes through A D B C D to A D B C and returns 1. Equal indices
// leave the order unchanged.
std::optional<std::size_t> dropEntry(Playlist& playlist, std::size_t source, std::size_t target) {
    if (source >= playlist.size() || target >= playlist.size()) return std::nullopt;
    // Insert a copy before the target, then delete the original at its index after the
    // insertion: that is what makes a row dragged down land before its target too.
    playlist.insert(playlist.begin() + static_cast<std::ptrdiff_t>(target), playlist[source]);
    const std::size_t original = source >= target ? source + 1 : source;
    playlist.erase(playlist.begin() + static_cast<std::ptrdiff_t>(original));
    return source < target ? target - 1 : target;
}

// Together with folderPart this splits at the last separator, which stays with the folder, so the
// two parts joined give the path again. Both return views into the caller's text.
std::string_view fileNamePart(std::string_view path) {
    const std::size_t cut = path.rfind(kSeparator);
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string_view folderPart(std::string_view path) {
    const std::size_t cut = path.rfind(kSeparator);
    return cut == std::string_view::npos ? std::string_view{} : path.substr(0, cut + 1);
}

// Judged from the last path component's name alone; the file is not opened.
bool isDiskImagePath(std::string_view path) {
    return sources::sourceKindOfName(fileNamePart(path)) == sources::SourceKind::diskImage;
}

// An empty folder becomes "/"; one that already ends in a separator is unchanged.
std::string withTrailingSeparator(std::string folder) {
    if (folder.empty() || folder.back() != kSeparator) folder += kSeparator;
    return folder;
}

}  // namespace quillmar::playlist
