// Output files of the subcommands: the folder of a subcommand that writes one file per
// entry (extract --all, thumbs --each), and the one way every output file is written.
//
// A file is written to a new temporary file beside its name and renamed over the name
// only once it is complete, so a failure never leaves a half-written or truncated file,
// and a link standing under the name is replaced, never followed: nothing is written
// outside the folder the user named. A name that already existed is said on stderr.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "core/common/file_io.h"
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

// What stood under an output name before it was written: nothing, a file, or a link.
enum class OutputName { New, Existed, WasLink };

inline OutputName outputNameState(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) return OutputName::New;
    return status.type() == std::filesystem::file_type::symlink ? OutputName::WasLink : OutputName::Existed;
}

// Says on stderr what became of an output folder's name that already existed.
inline void noteReplacedName(const std::filesystem::path& path, OutputName before) {
    if (before == OutputName::Existed) printError(path.string() + ": already existed; replaced it");
    if (before == OutputName::WasLink)
        printError(path.string() + ": was a symbolic link; replaced the link, the file it pointed to is untouched");
}

// Writes bytes as the file the user named; false after printing why.
inline bool writeOutputFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                            FileWriteOptions options = {}) {
    std::string error;
    if (writeFileAtomically(path, bytes, error, options)) return true;
    printError(path.string() + ": cannot be written: " + error);
    return false;
}

// Writes bytes as the file name in the output folder dir; false after printing why.
inline bool writeFolderFile(const std::filesystem::path& dir, const std::string& name,
                            std::span<const std::uint8_t> bytes) {
    const std::filesystem::path path = dir / name;
    const OutputName before = outputNameState(path);
    // One file per entry, each made again by running the command again: no flush per file.
    if (!writeOutputFile(path, bytes, {.sync = false})) return false;
    noteReplacedName(path, before);
    return true;
}

}  // namespace quillmar::tool
