/*
 * Opens a path as a source, reads its contents as directory rows whatever its kind, and makes a
 * playlist entry from the first row that qualifies.
 */
#include "core/playlist/dropped_file.h"

#include "core/sources/open_source.h"

namespace quillmar::playlist {

DroppedFile firstProgramEntry(const std::filesystem::path& demosFolder, const std::string& path,
                              const EntrySettings& settings) {
    DroppedFile dropped;
    const Result<sources::Source> opened = sources::openSource(path);
    if (!opened) {
        // The outcome is already unreadable by default, so only the reason is filled in.
        dropped.failure = opened.failure();
        return dropped;
    }
    const sources::Source& source = opened.value();
    const cbm::DirectoryListing listing = sources::yieldsDiskImage(source.kind) ? cbm::listDirectory(source.image)
                                                                                : sources::programsAsDirectory(source);
    // The entry is built from this path, which takes the source's kind and image index into
    // account, not from the dropped path directly.
    const std::string listed = sources::listedFilePath(source.kind, path, source.archiveImages, source.imageIndex);
    for (const cbm::DirectoryEntry& row : listing.entries) {
        if (!qualifiesForPlaylist(row)) continue;
        dropped.outcome = DropOutcome::added;
        // The row's slot number, as text, becomes the entry's programId.
        dropped.entry = makePlaylistEntry(demosFolder, listed, row.name, std::to_string(row.slot), settings);
        return dropped;
    }
    dropped.outcome = DropOutcome::noProgram;
    return dropped;
}

}  // namespace quillmar::playlist
