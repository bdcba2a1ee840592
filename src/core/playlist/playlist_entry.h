// One row of the playlist: six texts in play order, kept exactly as entered or read.
// Nothing is validated here; the runner converts the numbers when it plays the entry.
// Texts are raw bytes (a C64 name may hold bytes above 127).
//
// An entry may hold more disks than its first: they go to the emulator's disk list, and the
// next one is inserted on request or every `nextDiskAfter` seconds. The playlist file keeps
// them where older readers do not look (see playlist_file.h).
#pragma once

#include <string>
#include <vector>

namespace quillmar::playlist {

struct PlaylistEntry {
    std::string d64;          // "D64": path of the disk image
    std::string programName;  // "Program-Name": the C64 file name
    std::string programId;    // "Program-ID": directory slot number, decimal
    std::string key;          // "Key": "NO", "Escape", "Fire Joy 1", "Fire Joy 2", "Return", "Control"
    std::string keyInterval;  // "Key-Interval": seconds between key presses
    std::string playtime;     // "Playtime": seconds the program may run
    std::vector<std::string> moreDisks{};  // the disks after d64, in order, as paths like d64
    std::string nextDiskAfter{};  // seconds between timed disk changes, decimal; empty: none

    friend bool operator==(const PlaylistEntry&, const PlaylistEntry&) = default;
};

using Playlist = std::vector<PlaylistEntry>;

// The most disks an entry holds, its first included.
inline constexpr std::size_t kMaxDisksPerEntry = 32;

}  // namespace quillmar::playlist
