#include "core/playlist/playlist_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace quillmar::playlist {
namespace {

constexpr char kLineEnd[] = "\r\n";

std::string fileMessage(PlaylistFileError::Kind kind, const std::filesystem::path& file) {
    const std::string name = file.string();
    return kind == PlaylistFileError::Kind::Create ? "Datei " + name + " kann nicht erstellt werden"
                                                   : "Datei " + name + " kann nicht geöffnet werden";
}

std::filesystem::path temporaryNameBeside(const std::filesystem::path& file, std::mt19937_64& random) {
    std::filesystem::path name = file;
    name += ".tmp" + std::to_string(random() % 1000000000u);
    return name;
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

PlaylistFileError::PlaylistFileError(Kind kind, const std::filesystem::path& file)
    : std::runtime_error(fileMessage(kind, file)), kind_(kind) {}

bool playlistFileExists(const std::filesystem::path& file) {
    std::error_code ec;
    return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

Playlist loadPlaylistFile(const std::filesystem::path& file) {
    // Only regular files are read: a folder or a device picked by name is no playlist, and
    // reading a pipe could wait for ever.
    if (!playlistFileExists(file)) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) throw PlaylistFileError(PlaylistFileError::Kind::Open, file);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw PlaylistFileError(PlaylistFileError::Kind::Open, file);
    return parsePlaylist(Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void savePlaylistFile(const std::filesystem::path& file, const Playlist& playlist) {
    const auto fail = [&] { throw PlaylistFileError(PlaylistFileError::Kind::Create, file); };
    if (file.empty()) fail();
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) fail();

    const std::string text = formatPlaylist(playlist);
    std::mt19937_64 random{std::random_device{}()};
    std::filesystem::path temporary;
    std::FILE* out = nullptr;
    for (int attempt = 0; attempt < 16 && !out; ++attempt) {
        temporary = temporaryNameBeside(file, random);
        out = std::fopen(temporary.string().c_str(), "wbx");  // x: never reuse a name that exists
    }
    if (!out) fail();
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        std::filesystem::remove(temporary, ec);
        fail();
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        fail();
    }
}

}  // namespace quillmar::playlist
