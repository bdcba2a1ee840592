// quillmar-tool thumbs: every row's thumbnail of a disk image, built as the thumbnail view
// builds it, on a contact sheet (tiles in rows, each file's name under its tile in the C64
// font) and/or one PNG per row named like `extract --all` names the files.
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/cbm/directory.h"
#include "core/cbm/petscii_text.h"
#include "core/common/data_folder.h"
#include "core/pictures/definitions.h"
#include "core/charset/charset.h"
#include "core/thumbnails/disk_thumbnails.h"
#include "tool/command.h"
#include "tool/image_argument.h"
#include "tool/output_folder.h"
#include "tool/png_writer.h"

namespace quillmar::tool {
namespace {

using namespace quillmar::cbm;
using pictures::Picture;

constexpr int kSheetColumns = 6;
constexpr int kNameChars = 16;  // a C64 name's length
constexpr int kGap = 8;
constexpr pictures::Rgb kSheetBackground = 0x0000AA;  // the C64's blue screen
constexpr pictures::Rgb kNameInk = 0x0088FF;          // and its light-blue letters

int usage(const std::string& message) {
    printError("thumbs: " + message);
    printError("usage: thumbs [--size WxH] IMAGE -o SHEET.png | --each DIR");
    return kExitUsage;
}

std::optional<int> sizePart(std::string_view text) {
    int v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || v < 1 || v > thumbnails::kMaxThumbnailSize)
        return std::nullopt;
    return v;
}

void drawName(Picture& sheet, std::string_view raw, int x, int y) {
    for (std::size_t i = 0; i < raw.size() && i < kNameChars; ++i) {
        const auto& glyph = charset::glyphForByte(static_cast<std::uint8_t>(raw[i]));
        for (int gy = 0; gy < charset::kGlyphSize; ++gy)
            for (int gx = 0; gx < charset::kGlyphSize; ++gx)
                if (glyph[static_cast<std::size_t>(gy)] >> (7 - gx) & 1)
                    sheet.setPixel(x + static_cast<int>(i) * charset::kGlyphSize + gx, y + gy, kNameInk);
    }
}

Picture contactSheet(const std::vector<Picture>& tiles, const DirectoryListing& listing, int w, int h) {
    const int cellW = std::max(w, kNameChars * charset::kGlyphSize) + kGap;
    const int cellH = h + 4 + charset::kGlyphSize + kGap;
    const int count = static_cast<int>(tiles.size());
    const int columns = std::max(1, std::min(count, kSheetColumns));
    const int rows = std::max(1, (count + columns - 1) / columns);
    Picture sheet(columns * cellW + kGap, rows * cellH + kGap);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) sheet.setPixel(x, y, kSheetBackground);
    for (int i = 0; i < count; ++i) {
        const int x = kGap + (i % columns) * cellW, y = kGap + (i / columns) * cellH;
        sheet.copyFrom(tiles[static_cast<std::size_t>(i)], x, y);
        drawName(sheet, listing.rows[static_cast<std::size_t>(i)].caption, x, y + h + 4);
    }
    return sheet;
}

int runThumbs(const std::vector<std::string>& args) {
    int width = thumbnails::kDefaultThumbnailSize, height = thumbnails::kDefaultThumbnailSize;
    std::optional<std::string> sheetPath, eachDir, imagePath;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--size" || a == "-o" || a == "--each") {
            if (i + 1 >= args.size()) return usage(a + " needs a value");
            const std::string& v = args[++i];
            if (a == "-o") {
                sheetPath = v;
            } else if (a == "--each") {
                eachDir = v;
            } else {
                const auto x = v.find('x');
                const auto w = x == std::string::npos ? std::nullopt : sizePart(std::string_view(v).substr(0, x));
                const auto h = x == std::string::npos ? std::nullopt : sizePart(std::string_view(v).substr(x + 1));
                if (!w || !h)
                    return usage("--size needs WxH, each from 1 to " + std::to_string(thumbnails::kMaxThumbnailSize) +
                                 ", not '" + v + "'");
                width = *w;
                height = *h;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            return usage("unknown option '" + a + "'");
        } else if (imagePath) {
            return usage("more than one image");
        } else {
            imagePath = a;
        }
    }
    if (!imagePath) return usage("no image");
    if (!sheetPath && !eachDir) return usage("-o SHEET.png or --each DIR is required");

    DiskImage image;
    if (const int status = loadImageOrReport(*imagePath, image); status != kExitOk) return status;
    const DirectoryListing listing = ListDirectory(image);
    std::vector<Picture> tiles;
    const std::shared_ptr<const pictures::Definitions> definitions = pictures::DefinitionsFolder(dataFolder()).current();
    thumbnails::buildDiskThumbnails(
        image, listing, width, height,
        [&](std::size_t, const Picture& tile) {
            tiles.push_back(tile);
            return true;
        },
        *definitions);
    if (tiles.size() < listing.rows.size())
        printError("thumbs: a decoder failed on row " + std::to_string(tiles.size() + 1) +
                   "; the pass ends there, as in the view");

    try {
        if (eachDir) {
            const std::filesystem::path dir(*eachDir);
            if (!makeOutputFolder(dir)) return kExitFailure;
            for (std::size_t i = 0; i < tiles.size(); ++i)
                writePng(dir / (hostFileName(listing.rows[i]) + ".png"), tiles[i]);
        }
        if (sheetPath) writePng(*sheetPath, contactSheet(tiles, listing, width, height));
    } catch (const std::exception& e) {
        printError(std::string("thumbs: ") + e.what());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

QUILLMAR_COMMAND("thumbs", "thumbs [--size WxH] IMAGE -o SHEET.png | --each DIR", runThumbs);

}  // namespace quillmar::tool
