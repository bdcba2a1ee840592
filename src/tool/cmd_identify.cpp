// quillmar-tool identify: how the thumbnail view reads each file of a disk image, as
// tab-separated rows: ENUM, name, size, load address, what detection found, the routing rows
// that match (in order) and the decoder of the last one, which decides.
#include <cstdio>
#include <exception>
#include <string>

#include "core/cbm/extract.h"
#include "core/cbm/petscii_text.h"
#include "core/common/printable_text.h"
#include "core/common/data_folder.h"
#include "core/pictures/definitions.h"
#include "core/thumbnails/picture_detection.h"
#include "core/thumbnails/routing.h"
#include "tool/command.h"
#include "tool/messages.h"
#include "tool/image_argument.h"

namespace quillmar::tool {
namespace {

using namespace quillmar::cbm;
using namespace quillmar::thumbnails;

// Shows, for each listed file of one image, which routing rows match and which decoder the last of
// them picks. The file's bytes are extracted, its size, name and first two bytes go to detection,
// and the result joins the name, bytes and class text as input to the routing. Rows are gathered
// in one string and printed at the end, or before the error message when an exception ends the
// loop.
std::string hex4(unsigned value) {
    char text[8];
    // The mask holds the text to $ and four digits, 6 bytes with the end mark, which fits the 8
    // here.
    std::snprintf(text, sizeof text, "$%04X", value & 0xFFFF);
    return text;
}

std::string routeText(const Route& r) {
    if (r.kind == RouteKind::kWindowsBitmap) return "Windows bitmap";
    std::string out(r.decoder ? r.decoder->alias : "");
    if (!r.extension.empty()) out += " " + r.extension;
    if (r.kind == RouteKind::kStretchedDecoder) out += " (stretched)";
    return out;
}

int runIdentify(const std::vector<std::string>& args) {
    if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-')) {
        printError("identify: expected IMAGE");
        return kExitUsage;
    }
    DiskImage image;
    if (const int status = loadImageOrReport(args[0], image); status != kExitOk) return status;
    const DirectoryListing listing = listDirectory(image);
    noteCutListing("identify", args[0], listing);

    std::string out = "ENUM\tNAME\tSIZE\tLOAD\tDETECTED\tROWS\tDECODER\n";
    try {
        // The folder object is a temporary; the shared pointer keeps the definitions alive through
        // the loop.
        const std::shared_ptr<const pictures::Definitions> definitions = pictures::DefinitionsFolder(dataFolder()).current();
        std::vector<std::uint8_t> bytes;
        for (const DirectoryEntry& entry : listing.entries) {
            extractFile(image, entry, bytes);
            const std::string geosClass(fileClassText(entry).substr(0, 16));
            // Bytes the file does not have count as 0, so empty and one-byte files can go through
            // detection too.
            const std::uint8_t b0 = bytes.empty() ? 0 : bytes[0], b1 = bytes.size() < 2 ? 0 : bytes[1];
            const Detection d = detectPictureFormat(*definitions, bytes.size(), entry.name, b0, b1);
            const std::vector<Route> routes = matchingRoutes(makeRoutingInput(entry.name, bytes, geosClass, d));

            // The load address is low byte first: bytes 01 08 give $0801. A file under two bytes
            // has none and shows -, not an address made from the zeros above.
            out += std::to_string(entry.slot) + '\t' + escapeText(entry.name, TextEscape::tsv) + '\t' +
                   std::to_string(bytes.size()) + '\t' + (bytes.size() >= 2 ? hex4(b0 | b1 << 8) : "-") + '\t' +
                   (d.found ? d.ext : "-") + '\t';
            std::string rows;
            for (const Route& r : routes) rows += (rows.empty() ? "" : ",") + std::to_string(r.row);
            out += (rows.empty() ? "-" : rows) + '\t' + (routes.empty() ? "default icon" : routeText(routes.back()));
            out += '\n';
        }
    } catch (const pictures::ConversionError& e) {
        // The rows finished so far are still printed; if loading the definitions fails, that is
        // the header alone.
        std::fputs(out.c_str(), stdout);
        printError("identify: the definitions file cannot be used: " + failureMessage(e.failure()));
        return kExitFailure;
    } catch (const std::exception& e) {
        std::fputs(out.c_str(), stdout);
        printError(std::string("identify: the definitions file cannot be used: ") + e.what());
        return kExitFailure;
    }
    std::fputs(out.c_str(), stdout);
    return kExitOk;
}

}  // namespace

QUILLMAR_COMMAND("identify", "identify IMAGE", runIdentify);

}  // namespace quillmar::tool
