// quillmar-tool bam: the block availability map as a grid of tracks and sectors.
#include <cstdio>
#include <string>

#include "core/cbm/bam.h"
#include "tool/command.h"
#include "tool/image_argument.h"

namespace quillmar::tool {
namespace {

using namespace quillmar::cbm;

void appendCell(std::string& line, const std::string& text, bool last) {
    line += text;
    if (!last && text.size() < 2) line.append(2 - text.size(), ' ');
}

int runBam(const std::vector<std::string>& args) {
    DiskImage image;
    if (const int status = loadSingleImageArgument("bam", args, image); status != kExitOk) return status;
    const BamGrid grid = ShowBam(image);
    std::string out = "   ";
    for (std::size_t i = 0; i < grid.columnCaptions.size(); ++i) {
        out += ' ';
        appendCell(out, grid.columnCaptions[i], i + 1 == grid.columnCaptions.size());
    }
    out += '\n';
    for (const auto& row : grid.rows) {
        out += row.caption;
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            out += ' ';
            appendCell(out, row.cells[i], i + 1 == row.cells.size());
        }
        out += '\n';
    }
    out += "FREE " + std::to_string(grid.freeSectors) + '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
}

}  // namespace

QUILLMAR_COMMAND("bam", "bam IMAGE", runBam);

}  // namespace quillmar::tool
