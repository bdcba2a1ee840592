// quillmar-tool index: records every disk image under the folders in the collection index.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tool/library_argument.h"

namespace quillmar::tool {
namespace {

// Brings the collection index up to date with the disk images under the given folders and prints
// the counts. While the library works it reports through showProgress, which rewrites one line on
// stderr, so stdout gets just the summary. Arguments are checked before the database is opened in
// Create mode, so a usage error does not create one.
void showProgress(const library::IndexProgress& p) {
    std::string line = "\rindexing: ";
    if (p.walking) {
        line += std::to_string(p.imagesFound) + " images found";
    } else {
        line += std::to_string(p.imagesRead) + " of " + std::to_string(p.imagesToRead) + " new or changed images read";
    }
    // Clears the rest of the line, since the new text may be shorter than the one it overwrites.
    line += "\x1b[K";
    std::fputs(line.c_str(), stderr);
}

int runIndex(const std::vector<std::string>& given) {
    std::vector<std::string> args = given;
    std::filesystem::path db;
    if (!takeDatabaseOption("index", args, db)) return kExitUsage;
    std::vector<std::filesystem::path> folders;
    for (const auto& a : args) {
        if (a.size() > 1 && a[0] == '-') {
            printError("index: unknown option '" + a + "'");
            return kExitUsage;
        }
        folders.emplace_back(a);
    }
    if (folders.empty()) {
        printError("index: no FOLDER given");
        return kExitUsage;
    }
    auto library = openLibraryOrReport(db, library::Library::Mode::Create);
    if (!library) return kExitFailure;

    library::IndexOptions options;
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    // With stderr redirected no callback is set, so a log gets no carriage returns or escape
    // sequences.
    if (terminal) options.progress = showProgress;
    const Result<library::IndexReport> indexed = library->index(folders, options);
    // Removes the progress line before any message is printed, after a failure as well as a
    // success.
    if (terminal) std::fputs("\r\x1b[K", stderr);
    if (!indexed) {
        printError(failureMessage(indexed.failure()));
        return kExitFailure;
    }
    const library::IndexReport& report = indexed.value();
    for (const Failure& problem : report.problems) printError(failureMessage(problem));
    std::string out = std::to_string(report.imagesFound) + " images: " + std::to_string(report.added) + " added, " +
                      std::to_string(report.replaced) + " replaced, " + std::to_string(report.dropped) +
                      " dropped, " + std::to_string(report.unchanged) + " unchanged\n";
    const int status = writeOut(out);
    // Reported problems alone leave the status as it is; a missing folder makes it a failure even
    // though the counts were printed.
    return report.foldersMissing ? kExitFailure : status;
}

}  // namespace

QUILLMAR_COMMAND("index", "index [--db FILE] FOLDER...", runIndex);

}  // namespace quillmar::tool
