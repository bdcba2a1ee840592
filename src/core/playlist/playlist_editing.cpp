/*
 * Implements the playlist edits and the path helpers they use, as functions that keep no state of
 * their own. Only dropEntry changes a list it is given; the others work out a value from their
 * arguments. The path functions share one separator, so a non-empty result of folderPart comes
 * through withTrailingSeparator unchanged.
 */
#include "core/playlist/playlist_editing.h"

#include "core/sources/source_kind.h"

#include <algorithm>

namespace quillmar::playlist {
namespace {

constexpr char kSeparator = '/';


}  // namespace

std::optional<std::size_t> keyItemIndex(std::string_view key) {
    const auto it = std::find(kKeyNames.begin(), kKeyNames.end(), key);
    if (it == kKeyNames.end()) return std::nullopt;
    return static_cast<std::size_t>(it - kKeyNames.begin());
}

bool qualifiesForPlaylist(std::string_view typeText, std::string_view gftText) {
    return gftText == "C64" && (typeText == "PRG" || typeText == ">PRG");
}

PlaylistEntry makePlaylistEntry(const std::filesystem::path& demosFolder, std::string_view d64Name,
                                std::string_view programName, std::string_view programId,
                                const EntrySettings& settings) {
    PlaylistEntry entry;
    // Only the file name is joined: with an absolute d64Name, operator/ would drop demosFolder
    // altogether. "/x/a.d64" gives demosFolder plus "a.d64".
    entry.d64 = (demosFolder / std::string(fileNamePart(d64Name))).string();
    entry.programName = programName;
    entry.programId = programId;
    entry.key = settings.key;
    entry.keyInterval = settings.keyInterval;
    entry.playtime = settings.playtime;
    return entry;
}

std::optional<std::size_t> dropEntry(Playlist& playlist, std::size_t source, std::size_t target) {
    if (source >= playlist.size() || target >= playlist.size()) return std::nullopt;
    // Insert a copy before the target, then delete the original at its index after the
    // insertion: that is what makes a row dragged down land before its target too.
    playlist.insert(playlist.begin() + static_cast<std::ptrdiff_t>(target), playlist[source]);
    // Dragging index 1 onto 3 in A B C D E gives A B C B D E with the original still at 1, then A
    // C B D E with the row at 2. Dragging 3 onto 1 pushes the original to 4. With equal indexes
    // the old row sits just behind its copy.
    const std::size_t original = source >= target ? source + 1 : source;
    playlist.erase(playlist.begin() + static_cast<std::ptrdiff_t>(original));
    return source < target ? target - 1 : target;
}

std::string_view fileNamePart(std::string_view path) {
    const std::size_t cut = path.rfind(kSeparator);
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string_view folderPart(std::string_view path) {
    const std::size_t cut = path.rfind(kSeparator);
    return cut == std::string_view::npos ? std::string_view{} : path.substr(0, cut + 1);
}

bool isDiskImagePath(std::string_view path) {
    // The folder has no say: for "x.d64/readme" only "readme" is judged.
    return sources::sourceKindOfName(fileNamePart(path)) == sources::SourceKind::diskImage;
}

std::string withTrailingSeparator(std::string folder) {
    if (folder.empty() || folder.back() != kSeparator) folder += kSeparator;
    return folder;
}

}  // namespace quillmar::playlist
