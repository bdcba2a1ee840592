// Loading the disk image named on a subcommand's command line, with the error reporting
// every image subcommand shares.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/cbm/directory_listing.h"
#include "core/cbm/disk_image.h"
#include "tool/command.h"

namespace quillmar::tool {

// kExitOk with the image loaded, or kExitFailure after printing "PATH: reason".
inline int loadImageOrReport(const std::string& path, cbm::DiskImage& image) {
    std::string message;
    if (cbm::loadKnownImage(path, image, message)) return kExitOk;
    printError(message);
    return kExitFailure;
}

// Says on stderr that the listing stops at its cap while the directory chain goes on.
inline void noteCutListing(std::string_view command, const std::string& path, const cbm::DirectoryListing& listing) {
    if (!listing.cut) return;
    printError(std::string(command) + ": " + path + ": the directory lists more than " +
               std::to_string(cbm::kMaxListedFiles) + " files; only the first " +
               std::to_string(cbm::kMaxListedFiles) + " are shown");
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
