// Output files of the subcommands: the file a subcommand writes (-o FILE), the folder of a
// subcommand that writes one file per entry (extract --all, thumbs --each), and the one way
// every output is written.
//
// A file is written to a new temporary file beside its name and renamed over the name
// only once it is complete, so a failure never leaves a half-written or truncated file,
// and a link standing under a name in an output folder is replaced, never followed:
// nothing is written outside the folder the user named. A name that already existed is
// said on stderr. A name that is no regular file (a FIFO, /dev/null, a terminal) takes the
// bytes as a stream and stays what it is; "-" is standard output. No output may be one of
// the run's inputs, under whatever name.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "core/archive/archive_path.h"
#include "core/common/file_io.h"
#include "tool/command.h"

namespace quillmar::tool {

// The files a run reads, so that no output replaces one of them.
class InputFiles {
public:
    // An image inside an archive counts as the archive file.
    void add(const std::string& path) {
        const auto archive = archive::parseArchivePath(path);
        if (const auto id = fileIdentity(archive ? archive->archive : path)) identities_.push_back(*id);
    }
    bool holds(const std::optional<FileIdentity>& id) const {
        return id && std::find(identities_.begin(), identities_.end(), *id) != identities_.end();
    }

private:
    std::vector<FileIdentity> identities_;
};

// Says so and is true when the output would land on an input.
inline bool refuseOutputOverInput(const std::string& output, const std::optional<FileIdentity>& id,
                                  const InputFiles& inputs) {
    if (!inputs.holds(id)) return false;
    printError(output + ": is one of the input files; refused");
    return true;
}

// The output the user named: "-" for standard output. Nothing after printing why.
inline std::optional<OutputFile> openOutputOrReport(const std::string& name, const InputFiles& inputs,
                                                    FileWriteOptions options = {}) {
    std::optional<OutputFile> out;
    if (name == "-") {
        out.emplace(OutputFile::stream(STDOUT_FILENO));
    } else {
        if (refuseOutputOverInput(name, fileIdentity(name), inputs)) return std::nullopt;
        out.emplace(name, options);
    }
    if (!out->ok()) {
        printError(name + ": cannot be written: " + out->errorText());
        return std::nullopt;
    }
    // A stream may reach an input by a name no stat of the output's name shows (stdout).
    if (refuseOutputOverInput(name, out->streamIdentity(), inputs)) return std::nullopt;
    return out;
}

// Writes bytes as the output the user named; false after printing why.
inline bool writeOutputFile(const std::string& name, std::span<const std::uint8_t> bytes, const InputFiles& inputs) {
    std::optional<OutputFile> out = openOutputOrReport(name, inputs);
    if (!out) return false;
    if (out->write(bytes) && out->commit()) return true;
    printError(name + ": cannot be written: " + out->errorText());
    return false;
}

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

// Writes bytes as the file name in the output folder dir; false after printing why.
inline bool writeFolderFile(const std::filesystem::path& dir, const std::string& name,
                            std::span<const std::uint8_t> bytes, const InputFiles& inputs) {
    const std::filesystem::path path = dir / name;
    // Only a name that is no link can be an input: a link is replaced, not written through.
    const OutputName before = outputNameState(path);
    if (before == OutputName::Existed && refuseOutputOverInput(path.string(), fileIdentity(path), inputs))
        return false;
    // One file per entry, each made again by running the command again: no flush per file.
    if (const Result<Done> written = writeFileAtomically(path, bytes, {.sync = false}); !written) {
        printError(path.string() + ": cannot be written: " + written.failure().detail);
        return false;
    }
    noteReplacedName(path, before);
    return true;
}

}  // namespace quillmar::tool
