// quillmar-tool bam: the block availability map as a grid of tracks and sectors.
#include <cstdio>
#include <string>

#include "core/cbm/block_map.h"
#include "tool/command.h"
#include "tool/image_argument.h"

namespace quillmar::tool {
namespace {

using namespace quillmar::cbm;

// Pads a cell to two characters, so a one-character cell lines up under a two-digit caption. The
// last cell stays unpadded to keep blanks off the line's end.
void appendCell(std::string& line, std::string_view text, bool last) {
    line += text;
    if (!last && text.size() < 2) line.append(2 - text.size(), ' ');
}

int runBam(const std::vector<std::string>& args) {
    DiskImage image;
    // A status other than kExitOk ends the command before the image is used.
    if (const int status = loadSingleImageArgument("bam", args, image); status != kExitOk) return status;
    const BlockMapShape shape = blockMapShape(image.kind());
    const BlockMap map = readBlockMap(image);
    std::string out = "   ";
    for (int s = 0; s < shape.sectorColumns; ++s) {
        out += ' ';
        appendCell(out, sectorCaption(s), s + 1 == shape.sectorColumns);
    }
    out += '\n';
    // Tracks count from 1, sectors from 0.
    for (int t = 1; t <= shape.trackRows; ++t) {
        out += trackCaption(t);
        for (int s = 0; s < shape.sectorColumns; ++s) {
            out += ' ';
            const char cell = blockMapCell(map, image.family(), t, s);
            // The view covers the single char on the stack, which lives until the text has been
            // appended.
            appendCell(out, std::string_view(&cell, 1), s + 1 == shape.sectorColumns);
        }
        out += '\n';
    }
    out += "FREE " + freeCountText(map) + '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Output is buffered, so a full disk may show only at the flush; it then becomes the exit
    // status.
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
}

}  // namespace

QUILLMAR_COMMAND("bam", "bam IMAGE", runBam);

}  // namespace quillmar::tool
