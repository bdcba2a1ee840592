// quillmar-tool extract: one file's bytes (by name or slot number), or every listed file.
// A NAME that no file has takes the drive's wildcards, as LOAD"NAME*",8 does. The bytes of
// one file go to -o FILE, or to standard output with -o - or when it is no terminal.
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "core/cbm/extract.h"
#include "core/cbm/name_pattern.h"
#include "core/cbm/petscii_text.h"
#include "core/common/printable_text.h"
#include "tool/command.h"
#include "tool/image_argument.h"
#include "tool/output_folder.h"
#include "tool/progress.h"

namespace quillmar::tool {
namespace {

using namespace quillmar::cbm;

// Copies files out of a disk image, either one chosen by name or slot or the whole listing into a
// folder. The arguments are checked before the image is loaded, so a usage error reads and writes
// no file. Both ways then share the loaded image, its listing and the record of input files; --all
// returns from its own loop, and the code after it deals with a single file, where exactly one of
// slot and name is set.
int runExtract(const std::vector<std::string>& args) {
    bool all = false;
    std::optional<std::string> output;
    std::optional<int> slot;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--all") {
            all = true;
        } else if (a == "-o" || a == "--enum") {
            if (i + 1 >= args.size()) {
                printError("extract: " + a + " needs a value");
                return kExitUsage;
            }
            const std::string& value = args[++i];
            if (a == "-o") {
                output = value;
            } else {
                int n = 0;
                const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
                // The whole value must be a number: for "12x" the parse stops at x and r.ptr is
                // not the end, "0" fails n < 1, and a number too large for int sets r.ec.
                if (r.ec != std::errc{} || r.ptr != value.data() + value.size() || n < 1) {
                    printError("extract: --enum needs a slot number from 1, not '" + value + "'");
                    return kExitUsage;
                }
                slot = n;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            printError("extract: unknown option '" + a + "'");
            return kExitUsage;
        } else {
            positional.push_back(a);
        }
    }
    // NAME is positional just when neither --all nor --enum picks the files, so IMAGE NAME needs 2
    // and IMAGE --enum 3 needs 1.
    const std::size_t wanted = (all || slot) ? 1 : 2;
    if (positional.size() != wanted || (all && slot) || (all && !output)) {
        printError(all ? "extract: --all needs IMAGE and -o DIR" : "extract: expected IMAGE and NAME, or IMAGE --enum N");
        return kExitUsage;
    }
    std::optional<std::string> name;
    if (!all && !slot) {
        name = unescapeTsv(positional[1]);
        if (!name) {
            printError("extract: malformed escape in NAME '" + positional[1] + "'");
            return kExitUsage;
        }
    }

    // Bytes on a terminal are no use and may set it in a strange state.
    if (!all && !output && ::isatty(STDOUT_FILENO)) {
        printError("extract: standard output is a terminal; give -o FILE, or -o - for standard output");
        return kExitUsage;
    }

    const std::string& path = positional[0];
    DiskImage image;
    if (const int status = loadImageOrReport(path, image); status != kExitOk) return status;
    const DirectoryListing listing = listDirectory(image);
    noteCutListing("extract", path, listing);

    InputFiles inputs;
    inputs.add(path);
    if (all) {
        const std::filesystem::path dir(*output);
        if (!makeOutputFolder(dir)) return kExitFailure;
        std::vector<std::uint8_t> bytes;
        const std::uint64_t cap = extractionCap(image);
        std::uint64_t written = 0;
        ProgressLine progress(listing.entries.size());
        for (std::size_t i = 0; i < listing.entries.size(); ++i) {
            const DirectoryEntry& entry = listing.entries[i];
            progress.next(petsciiToUtf8(entry.name));
            extractFile(image, entry, bytes);
            // The total is checked before writing, so the file that would pass the cap is not
            // written but the earlier ones stay. With a cap of 1000 and 900 written, 100 more
            // bytes go through and 101 stop the run.
            if (written + bytes.size() > cap) {
                printError("extract: " + path + ": " +
                           extractionCapReached(hostFileName(entry), i, listing.entries.size(), cap));
                return kExitFailure;
            }
            written += bytes.size();
            if (!writeFolderFile(dir, hostFileName(entry), bytes, inputs)) return kExitFailure;
        }
        return kExitOk;
    }

    const DirectoryEntry* entry = slot ? listing.findBySlot(*slot) : listing.findByName(*name);
    // Wildcards are tried only after the exact name, so a file with just that name wins over a
    // pattern match; a slot number has no such second try.
    if (!entry && name) entry = findByLoadPattern(listing, *name);
    if (!entry) {
        printError(path + ": " + (slot ? "no listed file in slot " + std::to_string(*slot)
                                       : "no file named \"" + escapeText(*name, TextEscape::tsv) + "\""));
        return kExitFailure;
    }
    const std::vector<std::uint8_t> bytes = extractFile(image, *entry);
    // The value - gets no special case here; it goes to writeOutputFile like any other.
    if (output) return writeOutputFile(*output, bytes, inputs) ? kExitOk : kExitFailure;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stdout);  // an empty file has no data pointer
    // Flushing here lets an error in writing the buffered bytes reach the exit status; at program
    // exit it would be lost.
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
}

}  // namespace

QUILLMAR_COMMAND("extract", "extract IMAGE NAME|--enum N [-o FILE] | extract --all IMAGE -o DIR", runExtract);

}  // namespace quillmar::tool
