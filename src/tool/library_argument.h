// What the collection subcommands (index, find, dupes) share: the --db option, opening
// the index with its errors reported, and the line a found file is printed as.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/cbm/petscii_text.h"
#include "core/common/printable_text.h"
#include "core/library/disk_scan.h"
#include "core/library/library.h"
#include "tool/command.h"
#include "tool/messages.h"

namespace quillmar::tool {

// Takes "--db FILE" out of args. False (after the message) when FILE is missing. Without
// it, db is the default index, or empty when the user has no data folder (opening says so).
inline bool takeDatabaseOption(std::string_view command, std::vector<std::string>& args, std::filesystem::path& db) {
    db = library::defaultLibraryPath();
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--db") continue;
        if (i + 1 >= args.size()) {
            printError(std::string(command) + ": --db needs a FILE");
            return false;
        }
        db = args[i + 1];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        --i;
    }
    return true;
}

inline std::optional<library::Library> openLibraryOrReport(const std::filesystem::path& db, library::Library::Mode mode) {
    Result<library::Library> opened = library::Library::open(db, mode);
    if (!opened) {
        printError(failureMessage(opened.failure()));
        return std::nullopt;
    }
    return std::optional<library::Library>(std::move(opened).value());
}

// `12   "NAME"             PRG   PATH #SLOT`: the listing's line as dir prints it, then
// where the file is, its control bytes escaped.
inline void appendFoundLine(std::string& out, const library::FoundFile& file) {
    std::string blocks = std::to_string(file.blocks);
    if (blocks.size() < 4) blocks.resize(4, ' ');
    out += blocks;
    out += " \"";
    out += cbm::petsciiToUtf8(file.caption);
    out += '"';
    out.append(file.caption.size() < 16 ? 16 - file.caption.size() : 0, ' ');
    std::string type = library::fileTypeName(file.type);
    if (!type.empty() && type.front() == '>') type = type.substr(1) + '<';
    type.resize(std::max<std::size_t>(type.size(), 4), ' ');
    out += ' ';
    out += type;
    out += ' ';
    out += escapeText(file.imagePath);
    out += " #";
    out += std::to_string(file.slot);
    out += '\n';
}

inline constexpr const char* kFoundTsvHeader = "PATH\tENUM\tC64-FILENAME\tTYPE\tBL.";

inline void appendFoundTsv(std::string& out, const library::FoundFile& file) {
    out += escapeText(file.imagePath, TextEscape::tsv);
    out += '\t';
    out += std::to_string(file.slot);
    out += '\t';
    out += escapeText(file.caption, TextEscape::tsv);
    out += '\t';
    out += library::fileTypeName(file.type);
    out += '\t';
    out += std::to_string(file.blocks);
    out += '\n';
}

inline int writeOut(const std::string& out) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
}

}  // namespace quillmar::tool
