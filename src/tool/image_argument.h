// Loading the disk image named on a subcommand's command line, with the error reporting
// every image subcommand shares. The image may be a plain file, an archive or an image
// inside one ("ARCHIVE.zip", "ARCHIVE.zip//INNER.d64", "GAME.d64.gz").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cbm/directory_listing.h"
#include "core/cbm/disk_image.h"
#include "core/cbm/extract.h"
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

// "the directory chain loops back to track T sector S", "the file's chain is cut: it links to
// ..., which the disk does not have," and so on.
inline std::string chainBreakText(std::string_view chain, cbm::ChainEnd how, int track, int sector) {
    const std::string link = "track " + std::to_string(track) + " sector " + std::to_string(sector);
    const std::string whose = "the " + std::string(chain) + " chain";
    switch (how) {
        case cbm::ChainEnd::loop: return whose + " loops back to " + link;
        case cbm::ChainEnd::missing: return whose + " is cut: it links to " + link + ", which the disk does not have,";
        case cbm::ChainEnd::unreadable: return whose + " is cut: it links to " + link + ", which cannot be read,";
        case cbm::ChainEnd::last: break;
    }
    return {};
}

// Says on stderr that the directory chain loops or is cut, so the listing may lack files.
inline void noteBrokenChain(std::string_view command, const std::string& path, const cbm::DirectoryListing& listing) {
    if (listing.chainEnd == cbm::ChainEnd::last) return;
    const std::string after = " after " + std::to_string(listing.sectorsRead) + " directory sector" +
                              (listing.sectorsRead == 1 ? "" : "s");
    printError(std::string(command) + ": " + path + ": " +
               chainBreakText("directory", listing.chainEnd, listing.endTrack, listing.endSector) + after +
               "; the listing ends there");
}

// Says on stderr that an extracted file stops short: its chain loops or is cut.
inline void noteBrokenFileChain(std::string_view command, const std::string& path, const std::string& name,
                                const std::optional<cbm::ChainBreak>& broke, std::size_t bytes) {
    if (!broke) return;
    printError(std::string(command) + ": " + path + ": " + name + ": " +
               chainBreakText("file's", broke->how, broke->track, broke->sector) + " after " +
               std::to_string(bytes) + " bytes; the file ends there");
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
