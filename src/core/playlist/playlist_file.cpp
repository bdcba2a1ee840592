/*
 * Turns the bytes of a playlist into entries and back, and reads and writes them on disk. Loading
 * reads a capped file, refuses over-long lines, then parses: groups of six lines up to the first
 * NUL become entries, and a second pass over what follows the NUL adds further disks to entries
 * that already exist. Formatting writes the two parts in the same order. The field order and the
 * extras words stand in both the parser and the formatter, so a change to one needs the matching
 * change to the other.
 */
#include "core/playlist/playlist_file.h"

#include <algorithm>

#include "core/common/file_io.h"
#include "core/common/integer_text.h"

namespace quillmar::playlist {
namespace {

constexpr char kLineEnd[] = "\r\n";

}  // namespace

// A pass takes one line and then at most one CR and one LF, so CR LF is one line end but LF CR is
// two. "A", CR LF, CR LF, "B" gives "A", "" and "B": empty lines are kept, since dropping an empty
// field would shift the fields after it.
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

namespace {

// What follows the text's first NUL, if anything does.
Bytes afterFirstNul(Bytes text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == 0) return text.subspan(i + 1);
    return {};
}

// One space must follow the word; the rest may be empty, so "image " still matches an entry whose
// D64 field is empty.
bool takeWord(std::string_view line, std::string_view word, std::string_view& rest) {
    if (!line.starts_with(word) || line.size() <= word.size() || line[word.size()] != ' ') return false;
    rest = line.substr(word.size() + 1);
    return true;
}

void readExtras(Bytes extras, Playlist& playlist) {
    const std::vector<std::string> lines = splitPlaylistLines(extras);
    if (lines.empty() || lines.front() != kExtrasHeader) return;
    PlaylistEntry* entry = nullptr;
    // The entry's extras count only once its image line has vouched for it.
    bool vouched = false;
    PlaylistEntry found;
    // Closes a record. It replaces both extras rather than adding to them, so of two vouched
    // records for one entry the later one stands.
    const auto settle = [&] {
        if (entry && vouched) {
            entry->moreDisks = std::move(found.moreDisks);
            entry->nextDiskAfter = std::move(found.nextDiskAfter);
        }
        entry = nullptr;
        vouched = false;
        found = {};
    };
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        std::string_view rest;
        // The 32 bytes leave room for a word and its space before a field of full length; the
        // longest, "next-disk-after ", takes 16.
        if (line.size() > kMaxFieldBytes + 32) continue;
        if (takeWord(line, "entry", rest)) {
            settle();
            const auto number = parseIntegerText(rest);
            // The comparison with to_string accepts just the form the formatter writes: "entry 3"
            // is taken, "entry 03" is not. After a refused number, entry stays null and the lines
            // up to the next "entry" are skipped.
            if (number && *number >= 1 && static_cast<std::size_t>(*number) <= playlist.size() &&
                std::to_string(*number) == rest)
                entry = &playlist[static_cast<std::size_t>(*number - 1)];
        } else if (!entry) {
            continue;
        } else if (takeWord(line, "image", rest)) {
            vouched = rest == entry->d64;
        } else if (takeWord(line, "disk", rest)) {
            // The first disk is in d64, hence the + 1: at most 31 further disks are kept.
            if (!rest.empty() && rest.size() <= kMaxFieldBytes && found.moreDisks.size() + 1 < kMaxDisksPerEntry)
                found.moreDisks.emplace_back(rest);
        } else if (takeWord(line, "next-disk-after", rest)) {
            if (rest.size() <= kMaxFieldBytes) found.nextDiskAfter = std::string(rest);
        }
    }
    settle();
}

// A text that a line of the file can hold as it is.
bool fitsALine(std::string_view text) { return !text.empty() && text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; }

// The same test as in formatPlaylist's loop, so an entry whose extras cannot be written as lines
// gets no record.
bool hasExtras(const PlaylistEntry& e) {
    return std::any_of(e.moreDisks.begin(), e.moreDisks.end(), fitsALine) || fitsALine(e.nextDiskAfter);
}

}  // namespace

Playlist parsePlaylist(Bytes text) {
    const std::vector<std::string> lines = splitPlaylistLines(text);
    Playlist playlist;
    playlist.reserve(lines.size() / kLinesPerEntry);
    // 13 lines give two entries; the thirteenth is dropped.
    for (std::size_t i = 0; i + kLinesPerEntry <= lines.size(); i += kLinesPerEntry) {
        PlaylistEntry& e = playlist.emplace_back();
        e.d64 = lines[i];
        e.programName = lines[i + 1];
        e.programId = lines[i + 2];
        e.key = lines[i + 3];
        e.keyInterval = lines[i + 4];
        e.playtime = lines[i + 5];
    }
    // The list must be complete by now: readExtras checks entry numbers against its size and holds
    // pointers into it.
    readExtras(afterFirstNul(text), playlist);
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
    if (std::none_of(playlist.begin(), playlist.end(), hasExtras)) return text;
    // The string counts the NUL as a character and savePlaylistFile writes by size(), so the part
    // after it reaches the file.
    text += '\0';
    text += kExtrasHeader;
    text += kLineEnd;
    for (std::size_t i = 0; i < playlist.size(); ++i) {
        const PlaylistEntry& e = playlist[i];
        if (!hasExtras(e)) continue;
        text += "entry " + std::to_string(i + 1) + kLineEnd;
        text += "image " + e.d64 + kLineEnd;
        for (const std::string& disk : e.moreDisks) {
            if (fitsALine(disk)) text += "disk " + disk + kLineEnd;
        }
        if (fitsALine(e.nextDiskAfter)) text += "next-disk-after " + e.nextDiskAfter + kLineEnd;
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
    // The check ends at the first NUL, so an over-long extras line does not refuse the file;
    // readExtras passes over it.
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
