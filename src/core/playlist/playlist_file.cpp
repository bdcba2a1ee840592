#include "core/playlist/playlist_file.h"

#include <algorithm>

#include "core/common/file_io.h"

namespace quillmar::playlist {
namespace {

constexpr char kLineEnd[] = "\r\n";

}  // namespace

std::vector<std::string> splitPlaylistLines(Bytes text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    const std::size_t size = text.size();
    while (pos < size && text[pos] != 0) {
        const std::size_t start = pos;
        while (pos < size && text[pos] != 0 && text[pos] != '\r' && text[pos] != '\n') ++pos;
        lines.emplace_back(reinterpret_cast<const char*>(text.data()) + start, pos - start);
        if (pos < size && text[pos] == '\r') ++pos;
        if (pos < size && text[pos] == '\n') ++pos;
    }
    return lines;
}

Playlist parsePlaylist(Bytes text) {
    const std::vector<std::string> lines = splitPlaylistLines(text);
    Playlist playlist;
    playlist.reserve(lines.size() / kLinesPerEntry);
    for (std::size_t i = 0; i + kLinesPerEntry <= lines.size(); i += kLinesPerEntry) {
        playlist.push_back({lines[i], lines[i + 1], lines[i + 2], lines[i + 3], lines[i + 4], lines[i + 5]});
    }
    return playlist;
}

std::string formatPlaylist(const Playlist& playlist) {
    std::string text;
    for (const PlaylistEntry& e : playlist) {
        for (const std::string* field :
             {&e.d64, &e.programName, &e.programId, &e.key, &e.keyInterval, &e.playtime}) {
            text += *field;
            text += kLineEnd;
        }
    }
    return text;
}

bool playlistFileExists(const std::filesystem::path& file) { return !file.empty() && isRegularFile(file); }

Result<Playlist> loadPlaylistFile(const std::filesystem::path& file) {
    if (file.empty()) return failure(FailureKind::missing, "no file name");
    // Only a regular file is read, and only up to the cap: reading a pipe could wait for
    // ever, a huge file would take the memory.
    const Result<std::vector<std::uint8_t>> read = readRegularFile(file, kMaxPlaylistBytes);
    if (!read) return read.failure();
    if (std::string why = playlistTextProblem(read.value()); !why.empty())
        return fileFailure(FailureKind::malformed, file.string(), std::move(why));
    return parsePlaylist(read.value());
}

std::string playlistTextProblem(Bytes text) {
    const std::vector<std::string> lines = splitPlaylistLines(text);
    const bool fieldTooLong = std::any_of(lines.begin(), lines.end(),
                                          [](const std::string& line) { return line.size() > kMaxFieldBytes; });
    return fieldTooLong ? "a field is longer than " + std::to_string(kMaxFieldBytes) + " bytes" : std::string();
}

Result<Done> savePlaylistFile(const std::filesystem::path& file, const Playlist& playlist) {
    if (file.empty()) return failure(FailureKind::unwritable, "no file name");
    const std::string text = formatPlaylist(playlist);
    // Saving onto a link replaces the list it points to; the user's file keeps its rights.
    OutputFile out(file, {.followSymlink = true, .keepMode = true, .noWait = true});
    if (out.write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}) && out.commit()) return Done{};
    return fileFailure(FailureKind::unwritable, file.string(), out.errorText());
}

}  // namespace quillmar::playlist
