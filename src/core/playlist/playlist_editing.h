// The rules behind the main window's playlist buttons, kept free of the toolkit so they can
// be tested on their own: which directory rows Add takes and what entry it makes, where a
// dragged row lands, the key names of the drop-down lists, and the folder and extension
// tests of the explorer tree.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/cbm/directory_entry.h"
#include "core/playlist/emulator_command.h"
#include "core/playlist/playlist_entry.h"

namespace quillmar::playlist {

// Items of the key lists, in list order.
inline constexpr std::array<std::string_view, 6> kKeyNames{"NO",         "Escape", "Fire Joy 1",
                                                           "Fire Joy 2", "Return", "Control"};

// The list item of a key name (exact, case-sensitive); none for any other text.
std::optional<std::size_t> keyItemIndex(std::string_view key);

// Add takes a directory row only when it is a program that is not a GEOS file: "GFT" is
// "C64" and "TYPE" is "PRG" or ">PRG" (exact, case-sensitive).
bool qualifiesForPlaylist(std::string_view typeText, std::string_view gftText);
// The same for a listed row.
bool qualifiesForPlaylist(const cbm::DirectoryEntry& row);

// The texts of the main window that a new entry takes.
struct EntrySettings {
    std::string key;
    std::string keyInterval;
    std::string playtime;
};

// The longest play time or key interval, in whole seconds: the longest timer interval.
inline constexpr std::int32_t kMaxSeconds = static_cast<std::int32_t>(kMaxTimerInterval / 1000);

// A play time or key interval the runner takes: an integer text (as parseIntegerText reads
// it) from 1 to kMaxSeconds; none for anything else.
std::optional<std::int32_t> secondsOfText(std::string_view text);

// The settings fields Add and the entry editor refuse: a play time that is no number of
// seconds, and a key interval that is none while the key presses keys (with "NO" the
// interval is never read).
struct SettingsCheck {
    bool keyIntervalOk = true;
    bool playtimeOk = true;
    bool ok() const { return keyIntervalOk && playtimeOk; }
};
SettingsCheck checkSettings(const EntrySettings& settings);

// The image path Add stores for the image listed from `imagePath` (a file, or an archive
// path "ARCHIVE//MEMBER"): the path itself, made absolute, so the entry plays that file
// wherever it lies; "demosFolder/NAME" when the file (for an archive path, the archive)
// really lies in the demos folder, the form playlists have always stored for it.
std::string storedImagePath(const std::filesystem::path& demosFolder, std::string_view imagePath);

// The entry Add appends for a qualifying row, its image path as storedImagePath gives it.
PlaylistEntry makePlaylistEntry(const std::filesystem::path& demosFolder, std::string_view d64Name,
                                std::string_view programName, std::string_view programId,
                                const EntrySettings& settings);

// Drops row `source` onto row `target`: the row lands immediately before the target, moved
// up or down alike; dropped on itself nothing changes. Returns the row's new index, or
// nothing when either index is out of range (and the playlist is left alone).
std::optional<std::size_t> dropEntry(Playlist& playlist, std::size_t source, std::size_t target);

// The part of a path after its last separator (the file name), and the part up to and
// including it (empty when there is none).
std::string_view fileNamePart(std::string_view path);
std::string_view folderPart(std::string_view path);

// The disk images the directory view lists, by name: ".d64", ".d71", ".d81", ".g64" and
// ".g71", any case.
bool isDiskImagePath(std::string_view path);

// A folder with one trailing separator, as the stored last folder keeps it.
std::string withTrailingSeparator(std::string folder);

}  // namespace quillmar::playlist
