// quillmar-tool dir: a disk image's directory as a C64 lists it, or as tab-separated rows.
#include <cstdio>
#include <string>

#include "core/cbm/directory_columns.h"
#include "core/cbm/directory_listing.h"
#include "core/cbm/petscii_text.h"
#include "core/common/printable_text.h"
#include "tool/command.h"
#include "tool/image_argument.h"

namespace quillmar::tool {
namespace {

using namespace quillmar::cbm;

// A GEOS row's ASCII text with --ascii-geos, otherwise the C64 bytes as they are.
std::string_view shown(const DirectoryEntry& entry, Column column, bool asciiGeos, std::string& scratch) {
    // Converted text is returned as a view into scratch, so it holds only until the next call with
    // the same string.
    if (!asciiGeos || !holdsGeosAscii(entry, column)) return textColumn(entry, column);
    scratch = shownColumnText(entry, column).text;
    return scratch;
}

void printC64Listing(const DirectoryListing& listing, bool asciiGeos, std::string& out) {
    std::string scratch;
    out += "0 \"";
    out += petsciiToUtf8(listing.diskName);
    out += "\" ";
    out += petsciiToUtf8(listing.diskId);
    out += '\n';
    for (const auto& entry : listing.entries) {
        // Block counts are left-aligned so the names line up, as on the C64.
        const std::size_t start = out.size();
        appendColumnText(out, entry, Column::Blocks);
        // The count fills four places and the next line adds one blank before the quote: "12" gets
        // two blanks here, "664" gets one, and a longer count is not cut.
        if (out.size() - start < 4) out.append(4 - (out.size() - start), ' ');
        out += " \"";
        const std::string_view name = shown(entry, Column::Name, asciiGeos, scratch);
        // A GEOS name shown as ASCII must not go through the PETSCII conversion as well.
        out += asciiGeos && entry.isGeos() ? std::string(name) : petsciiToUtf8(name);
        out += '"';
        // Counts the name's own bytes and not what was appended, since one PETSCII character can
        // become several UTF-8 bytes. A name of 5 gets 11 blanks after the closing quote; from 16
        // on it gets none, and the test keeps the unsigned subtraction from wrapping.
        out.append(name.size() < 16 ? 16 - name.size() : 0, ' ');
        out += ' ';
        out += listedTypeText(entry.type);
        out += '\n';
    }
    out += freeCountText(listing.blockMap);
    out += " BLOCKS FREE.\n";
}

// Writes a caption row, then one row for each entry with the columns in the order of their Column
// values; the disk's name and free count are left out.
void printTsv(const DirectoryListing& listing, bool asciiGeos, std::string& out) {
    for (std::size_t i = 0; i < kColumnCaptions.size(); ++i) {
        if (i) out += '\t';
        out += kColumnCaptions[i];
    }
    out += '\n';
    std::string text;
    for (const auto& entry : listing.entries) {
        for (int c = 0; c < kColumnCount; ++c) {
            if (c) out += '\t';
            const auto column = static_cast<Column>(c);
            // appendColumnText() adds to the string, so the previous cell has to go first.
            text.clear();
            if (asciiGeos && holdsGeosAscii(entry, column)) {
                text = shownColumnText(entry, column).text;
            } else {
                appendColumnText(text, entry, column);
            }
            // A raw tab or line break inside a name would be taken for the end of a cell or row.
            out += escapeText(text, TextEscape::tsv);
        }
        out += '\n';
    }
}

int runDir(const std::vector<std::string>& args) {
    bool small = false;
    bool tsv = false;
    bool asciiGeos = false;
    std::string path;
    // Options may stand before or after the image. A lone "-" is taken as a path, because an
    // option needs more than one character.
    for (const auto& a : args) {
        if (a == "--small") {
            small = true;
        } else if (a == "--tsv") {
            tsv = true;
        } else if (a == "--ascii-geos") {
            asciiGeos = true;
        } else if (a.size() > 1 && a[0] == '-') {
            printError("dir: unknown option '" + a + "'");
            return kExitUsage;
        } else if (path.empty()) {
            path = a;
        } else {
            printError("dir: more than one image given");
            return kExitUsage;
        }
    }
    if (path.empty()) {
        printError("dir: no image given");
        return kExitUsage;
    }
    DirectoryListing listing;
    if (const int status = loadListingOrReport(path, ListOptions{small}, listing); status != kExitOk) return status;
    // Neither note changes the exit status: a cut listing or one with a broken chain is still
    // printed.
    noteCutListing("dir", path, listing);
    noteBrokenChain("dir", path, listing);
    std::string out;
    if (tsv) {
        printTsv(listing, asciiGeos, out);
    } else {
        printC64Listing(listing, asciiGeos, out);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    // The flush brings out write errors still hidden by buffering, so a script can tell a
    // truncated listing from a whole one.
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
}

}  // namespace

QUILLMAR_COMMAND("dir", "dir [--small] [--tsv] [--ascii-geos] IMAGE", runDir);

}  // namespace quillmar::tool
