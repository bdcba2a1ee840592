// Loading the disk image named on a subcommand's command line, with the error reporting
// every image subcommand shares. The image may be a plain file, an archive or an image
// inside one ("ARCHIVE.zip", "ARCHIVE.zip//INNER.d64", "GAME.d64.gz").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/cbm/directory_listing.h"
#include "core/cbm/disk_image.h"
#include "core/sources/open_source.h"
#include "tool/command.h"
#include "tool/messages.h"

namespace quillmar::tool {

// Opens any source; kExitFailure after printing "PATH: reason".
inline int openSourceOrReport(const std::string& path, sources::Source& source) {
    Result<sources::Source> opened = sources::openSource(path);
    if (!opened) {
        printError(failureMessage(opened.failure()));
        return kExitFailure;
    }
    source = std::move(opened).value();
    return kExitOk;
}

// kExitOk with the image loaded, or kExitFailure after printing "PATH: reason".
inline int loadImageOrReport(const std::string& path, cbm::DiskImage& image) {
    sources::Source source;
    if (const int status = openSourceOrReport(path, source); status != kExitOk) return status;
    if (!sources::yieldsDiskImage(source.kind)) {
        printError(path + ": a tape or program file, not a disk image (dir lists it)");
        return kExitFailure;
    }
    image = std::move(source.image);
    return kExitOk;
}

// dir's listing: a disk's directory, or a tape's or a program file's rows in the same form.
inline int loadListingOrReport(const std::string& path, cbm::ListOptions options, cbm::DirectoryListing& listing) {
    sources::Source source;
    if (const int status = openSourceOrReport(path, source); status != kExitOk) return status;
    listing = sources::yieldsDiskImage(source.kind) ? cbm::listDirectory(source.image, options)
                                                    : sources::programsAsDirectory(source, options);
    return kExitOk;
}

// Says on stderr that the listing stops at its cap while the directory chain goes on.
inline void noteCutListing(std::string_view command, const std::string& path, const cbm::DirectoryListing& listing) {
    if (!listing.cut) return;
    printError(std::string(command) + ": " + path + ": the directory lists more than " +
               std::to_string(cbm::kMaxListedFiles) + " files; only the first " +
               std::to_string(cbm::kMaxListedFiles) + " are shown");
}

// Says on stderr that the directory chain loops or is cut, so the listing may lack files.
inline void noteBrokenChain(std::string_view command, const std::string& path, const cbm::DirectoryListing& listing) {
    if (listing.chainEnd == cbm::ChainEnd::last) return;
    const std::string link = "track " + std::to_string(listing.endTrack) + " sector " + std::to_string(listing.endSector);
    const std::string after = " after " + std::to_string(listing.sectorsRead) + " directory sector" +
                              (listing.sectorsRead == 1 ? "" : "s");
    std::string what;
    switch (listing.chainEnd) {
        case cbm::ChainEnd::loop: what = "the directory chain loops back to " + link; break;
        case cbm::ChainEnd::missing:
            what = "the directory chain is cut: it links to " + link + ", which the disk does not have,";
            break;
        case cbm::ChainEnd::unreadable:
            what = "the directory chain is cut: it links to " + link + ", which cannot be read,";
            break;
        case cbm::ChainEnd::last: return;
    }
    printError(std::string(command) + ": " + path + ": " + what + after + "; the listing ends there");
}

// For subcommands whose only argument is the image: kExitUsage when the arguments are not
// exactly one IMAGE, otherwise as loadImageOrReport.
inline int loadSingleImageArgument(std::string_view command, const std::vector<std::string>& args,
                                   cbm::DiskImage& image) {
    if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-')) {
        printError(std::string(command) + ": expected exactly one IMAGE");
        return kExitUsage;
    }
    return loadImageOrReport(args[0], image);
}

}  // namespace quillmar::tool
