// What the collection subcommands (index, find, dupes) share: the --db option, opening
// the index with its errors reported, and the line a found file is printed as.
#pragma once

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/cbm/directory_entry.h"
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
    // Built in place: a search prints thousands of these.
    char number[16];
    const auto appendPadded = [&](long value, std::size_t width) {
        const auto length = static_cast<std::size_t>(std::to_chars(number, number + sizeof number, value).ptr - number);
        out.append(number, length);
        out.append(width > length ? width - length : 0, ' ');
    };
    appendPadded(file.blocks, 4);
    out += " \"";
    for (const char c : file.caption) cbm::appendPetsciiUtf8(out, static_cast<std::uint8_t>(c));
    out += '"';
    out.append(file.caption.size() < 16 ? 16 - file.caption.size() : 0, ' ');
    out += ' ';
    const std::string_view type = cbm::fileTypeText(file.type);
    if (!type.empty() && type.front() == '>') {
        out += type.substr(1);
        out += '<';
    } else {
        out += type;
    }
    out.append(type.size() < 4 ? 4 - type.size() : 0, ' ');
    out += ' ';
    appendEscaped(out, file.imagePath);
    out += " #";
    appendPadded(file.slot, 0);
    out += '\n';
}

inline constexpr const char* kFoundTsvHeader = "PATH\tENUM\tC64-FILENAME\tTYPE\tBL.";

inline void appendFoundTsv(std::string& out, const library::FoundFile& file) {
    appendEscaped(out, file.imagePath, TextEscape::tsv);
    out += '\t';
    out += std::to_string(file.slot);
    out += '\t';
    appendEscaped(out, file.caption, TextEscape::tsv);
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
