// quillmar-tool find: programs by name (or disk name) across the collection index. A
// pattern may hold graphics signs as dir prints them.
#include <string>

#include "tool/library_argument.h"

namespace quillmar::tool {
namespace {

// Looks a pattern up in the collection index and prints the files found as text lines or TSV.
// Options may stand before or after the single PATTERN, and the library is opened, read-only, once
// the arguments have passed. A failed search and an empty result are kept apart: the first prints
// its failure and stops, the second still goes on to the output.
int runFind(const std::vector<std::string>& given) {
    std::vector<std::string> args = given;
    std::filesystem::path db;
    if (!takeDatabaseOption("find", args, db)) return kExitUsage;
    library::FindOptions options;
    bool tsv = false;
    std::optional<std::string> pattern;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--tsv") {
            tsv = true;
        } else if (a == "--type") {
            // A missing value and an unknown type both end as no code, so one message serves both
            // and args[i + 1] is not read past the end.
            const auto code = i + 1 < args.size() ? library::fileTypeCode(args[i + 1]) : std::nullopt;
            if (!code) {
                printError("find: --type needs one of DEL, SEQ, PRG, USR, REL, CBM");
                return kExitUsage;
            }
            options.typeCodes.push_back(*code);
            ++i;
        } else if (a.size() > 1 && a[0] == '-') {
            printError("find: unknown option '" + a + "'");
            return kExitUsage;
        } else if (!pattern) {
            pattern = a;
        } else {
            printError("find: more than one PATTERN given");
            return kExitUsage;
        }
    }
    if (!pattern) {
        printError("find: no PATTERN given");
        return kExitUsage;
    }
    auto library = openLibraryOrReport(db, library::Library::Mode::ReadOnly);
    if (!library) return kExitFailure;
    const Result<std::vector<library::FoundFile>> searched = library->find(*pattern, options);
    if (!searched) {
        printError(failureMessage(searched.failure()));
        return kExitFailure;
    }
    const std::vector<library::FoundFile>& found = searched.value();
    std::string out;
    out.reserve(found.size() * 96);  // about a line each
    if (tsv) {
        out += kFoundTsvHeader;
        out += '\n';
    }
    for (const auto& file : found) tsv ? appendFoundTsv(out, file) : appendFoundLine(out, file);
    if (found.empty()) printError("find: no file or disk name matches the pattern");
    const int status = writeOut(out);
    // A write error comes first; otherwise no match gives a failure status, so scripts can tell it
    // from a hit even though --tsv has printed its header.
    return status != kExitOk ? status : found.empty() ? kExitFailure : kExitOk;
}

}  // namespace

QUILLMAR_COMMAND("find", "find [--db FILE] [--type PRG|SEQ|USR|REL|DEL|CBM] [--tsv] PATTERN", runFind);

}  // namespace quillmar::tool
