/*
 * Turns playlists into text and back, and moves that text to and from disk. Loading reads the
 * bytes under a size cap, has playlistTextProblem judge the lines and only then parses them;
 * saving formats the whole list in memory before it writes. Both directions depend on the same
 * field order and report failure by throwing PlaylistFileError.
 */
#include "core/playlist/playlist_file.h"

#include <algorithm>
#include <system_error>

#include "core/common/file_io.h"

namespace quillmar::playlist {
namespace {

constexpr char kLineEnd[] = "\r\n";

std::string fileMessage(PlaylistFileError::Kind kind, const std::filesystem::path& file, const std::string& why) {
    const std::string name = file.string();
    std::string message = kind == PlaylistFileError::Kind::Create ? "Datei " + name + " kann nicht erstellt werden"
                                                                  : "Datei " + name + " kann nicht geöffnet werden";
    // The result reads like "Datei a.ply kann nicht geöffnet werden (not a regular file)"; without
    // a reason the brackets are left out.
    if (!why.empty()) message += " (" + why + ")";
    return message;
}

}  // namespace

std::vector<std::string> splitPlaylistLines(Bytes text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    const std::size_t size = text.size();
    while (pos < size && text[pos] != 0) {
        const std::size_t start = pos;
        while (pos < size && text[pos] != 0 && text[pos] != '\r' && text[pos] != '\n') ++pos;
        lines.emplace_back(reinterpret_cast<const char*>(text.data()) + start, pos - start);
        // CR and then LF are each taken at most once, so CR LF ends one line while LF LF ends two,
        // the second empty. A text ending in a line end gives no extra empty line.
        if (pos < size && text[pos] == '\r') ++pos;
        if (pos < size && text[pos] == '\n') ++pos;
    }
    return lines;
}

Playlist parsePlaylist(Bytes text) {
    const std::vector<std::string> lines = splitPlaylistLines(text);
    Playlist playlist;
    playlist.reserve(lines.size() / kLinesPerEntry);
    // Thirteen lines give two entries; the thirteenth is dropped, as i = 12 would need 18 lines.
    for (std::size_t i = 0; i + kLinesPerEntry <= lines.size(); i += kLinesPerEntry) {
        playlist.push_back({lines[i], lines[i + 1], lines[i + 2], lines[i + 3], lines[i + 4], lines[i + 5]});
    }
    return playlist;
}

std::string formatPlaylist(const Playlist& playlist) {
    std::string text;
    for (const PlaylistEntry& e : playlist) {
        // This order must match the member order of PlaylistEntry, which parsePlaylist fills by
        // position. An empty field still writes its line end, which keeps the groups of six
        // aligned.
        for (const std::string* field :
             {&e.d64, &e.programName, &e.programId, &e.key, &e.keyInterval, &e.playtime}) {
            text += *field;
            text += kLineEnd;
        }
    }
    return text;
}

PlaylistFileError::PlaylistFileError(Kind kind, const std::filesystem::path& file, const std::string& why)
    : std::runtime_error(fileMessage(kind, file, why)), kind_(kind), why_(why) {}

bool playlistFileExists(const std::filesystem::path& file) { return !file.empty() && isRegularFile(file); }

Playlist loadPlaylistFile(const std::filesystem::path& file) {
    const auto fail = [&](const std::string& why) { throw PlaylistFileError(PlaylistFileError::Kind::Open, file, why); };
    if (file.empty()) fail("no file name");
    // Only a regular file is read, and only up to the cap: reading a pipe could wait for
    // ever, a huge file would take the memory.
    const FileRead read = readRegularFile(file, kMaxPlaylistBytes);
    if (!read) fail(read.message);
    if (const std::string why = playlistTextProblem(read.bytes); !why.empty()) fail(why);
    return parsePlaylist(read.bytes);
}

std::string playlistTextProblem(Bytes text) {
    const std::vector<std::string> lines = splitPlaylistLines(text);
    // Lines past the last full group are judged too, although parsePlaylist would drop them. 4096
    // bytes pass, 4097 do not.
    const bool fieldTooLong = std::any_of(lines.begin(), lines.end(),
                                          [](const std::string& line) { return line.size() > kMaxFieldBytes; });
    return fieldTooLong ? "a field is longer than " + std::to_string(kMaxFieldBytes) + " bytes" : std::string();
}

void savePlaylistFile(const std::filesystem::path& file, const Playlist& playlist) {
    const auto fail = [&](const std::string& why) { throw PlaylistFileError(PlaylistFileError::Kind::Create, file, why); };
    if (file.empty()) fail({});
    std::error_code ec;
    // The error code keeps a failed check from throwing filesystem_error; it then counts as no
    // directory and the write decides.
    if (std::filesystem::is_directory(file, ec)) fail({});
    const std::string text = formatPlaylist(playlist);
    std::string why;
    // Saving onto a link replaces the list it points to; the user's file keeps its rights.
    const bool written = writeFileAtomically(
        file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, why,
        {.followSymlink = true, .keepMode = true});
    if (!written) fail({});
}

}  // namespace quillmar::playlist
