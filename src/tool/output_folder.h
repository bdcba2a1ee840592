// The output folder of a subcommand that writes one file per row (extract --all, thumbs --each).
#pragma once

#include <filesystem>
#include <system_error>

#include "tool/command.h"

namespace quillmar::tool {

// Creates dir if needed; false after printing why when it is not a usable folder.
inline bool makeOutputFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (std::filesystem::is_directory(dir, ec)) return true;
    printError(dir.string() + ": not a folder that can be created");
    return false;
}

}  // namespace quillmar::tool
