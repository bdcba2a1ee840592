// The playlist file (".ply"): plain text, six lines per entry in field order (D64,
// Program-Name, Program-ID, Key, Key-Interval, Playtime), every line ended by CR LF, no
// header, no count. Bytes are written and read as they are: a C64 name may hold bytes
// above 127, and nothing is trimmed or checked.
//
// Reading splits at CR LF, at a lone CR and at a lone LF; a final line without a line end
// still counts; a NUL byte ends the text. Only whole groups of six lines become entries.
//
// An entry's further disks and its timed disk change are kept after that NUL, where every
// older reader stops (the original's as well as ours), so they read the same entries as
// before and a multi-disk entry plays its first disk there. A file whose entries have none
// is written exactly as before, with no NUL. The part after the NUL, in the same lines:
//
//   Quillmar extras 1            the header; another one and the part is passed over
//   entry N                      the entry (1-based) the lines up to the next "entry" are for
//   image PATH                   the entry's D64 field as written: a record whose entry has
//                                another (the list was edited by an older program) is dropped
//   disk PATH                    the next disk, one line each, in order
//   next-disk-after SECONDS      the entry's nextDiskAfter
//
// Lines of other kinds are passed over, as are empty disk paths, disks past
// kMaxDisksPerEntry and lines longer than a field; a second NUL ends the part.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/byte_reader.h"
#include "core/common/failure.h"
#include "core/playlist/playlist_entry.h"

namespace quillmar::playlist {

inline constexpr std::size_t kLinesPerEntry = 6;
// The largest playlist file read: some ten thousand entries of long paths.
inline constexpr std::size_t kMaxPlaylistBytes = 4u << 20;
// The longest field read: the longest path the system takes.
inline constexpr std::size_t kMaxFieldBytes = 4096;

// The lines of a text as the playlist reader sees them (up to its first NUL).
std::vector<std::string> splitPlaylistLines(Bytes text);
inline constexpr std::string_view kExtrasHeader = "Quillmar extras 1";

Playlist parsePlaylist(Bytes text);
// Why the loader refuses a text it has read (a line longer than kMaxFieldBytes); empty
// when it takes it.
std::string playlistTextProblem(Bytes text);
std::string formatPlaylist(const Playlist& playlist);

// True when `file` names a file the loader would read (a regular file, links followed).
bool playlistFileExists(const std::filesystem::path& file);

// Reads the file. Fails, naming the file, when it is missing, no regular file, larger than
// kMaxPlaylistBytes, unreadable, or holds a line longer than kMaxFieldBytes (malformed); the
// caller's list is then to stay as it is.
Result<Playlist> loadPlaylistFile(const std::filesystem::path& file);

// Replaces the file with the playlist, without asking, by the rules of OutputFile: the new
// text goes to a temporary file beside it first, so a failed write leaves the old file as
// it was; a symbolic link stays and its target is replaced, with the old file's mode. A
// FIFO or a device under the name takes the text as a stream (refused at once when no
// program reads the FIFO); a folder is refused. Failures are unwritable.
Result<Done> savePlaylistFile(const std::filesystem::path& file, const Playlist& playlist);

}  // namespace quillmar::playlist
