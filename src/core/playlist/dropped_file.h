// What a file dropped on the playlist adds: the first program of what the file lists (a disk
// image, an archive's first image, a tape, a program file), its entry made as Add makes it
// for that row (makePlaylistEntry: the stored path rules, the window's key settings).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/common/failure.h"

#include "core/playlist/playlist_editing.h"
#include "core/playlist/playlist_entry.h"

namespace quillmar::playlist {

enum class DropOutcome {
    added,       // `entry` holds the first program's entry
    unreadable,  // the file cannot be read as what its name says; `failure` says why
    noProgram,   // it lists no file that qualifies for the playlist
};

struct DroppedFile {
    DropOutcome outcome = DropOutcome::unreadable;
    PlaylistEntry entry;
    std::optional<Failure> failure;
};

DroppedFile firstProgramEntry(const std::filesystem::path& demosFolder, const std::string& path,
                              const EntrySettings& settings);

}  // namespace quillmar::playlist
