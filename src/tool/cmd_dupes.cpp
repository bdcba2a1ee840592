// quillmar-tool dupes: files found with identical contents on several images.
#include <string>

#include "tool/library_argument.h"

namespace quillmar::tool {
namespace {

// Lists the groups of equal files that the collection index holds, as headed text blocks or, with
// --tsv, as one row per copy. The database option is taken out of a copy of the arguments first,
// so anything left but --tsv is a usage error. The whole output is gathered before it is written,
// and after a successful query the write alone decides the status, so finding no groups is a
// success.
int runDupes(const std::vector<std::string>& given) {
    std::vector<std::string> args = given;
    std::filesystem::path db;
    if (!takeDatabaseOption("dupes", args, db)) return kExitUsage;
    bool tsv = false;
    for (const auto& a : args) {
        if (a == "--tsv") {
            tsv = true;
        } else {
            printError("dupes: unexpected argument '" + a + "'");
            return kExitUsage;
        }
    }
    auto library = openLibraryOrReport(db, library::Library::Mode::ReadOnly);
    if (!library) return kExitFailure;
    const Result<std::vector<library::DuplicateGroup>> found = library->duplicates();
    if (!found) {
        printError(failureMessage(found.failure()));
        return kExitFailure;
    }
    const std::vector<library::DuplicateGroup>& groups = found.value();
    std::string out;
    if (tsv) {
        // The size column comes before the shared header, so each row below must put the size
        // first too.
        out += "BYTES\t";
        out += kFoundTsvHeader;
        out += '\n';
    }
    for (const auto& group : groups) {
        const std::string bytes = std::to_string(group.size);
        if (!tsv) out += bytes + " bytes, " + std::to_string(group.copies.size()) + " copies:\n";
        for (const auto& file : group.copies) {
            if (tsv) {
                out += bytes + '\t';
                appendFoundTsv(out, file);
            } else {
                out += "  ";
                appendFoundLine(out, file);
            }
        }
    }
    return writeOut(out);
}

}  // namespace

QUILLMAR_COMMAND("dupes", "dupes [--db FILE] [--tsv]", runDupes);

}  // namespace quillmar::tool
