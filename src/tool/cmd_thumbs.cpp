// quillmar-tool thumbs: every row's thumbnail of a disk image, built as the thumbnail view
// builds it, on a contact sheet (tiles in rows, each file's name under its tile in the C64
// font) and/or one PNG per row named like `extract --all` names the files.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/cbm/directory_listing.h"
#include "core/cbm/extract.h"
#include "core/cbm/petscii_text.h"
#include "core/common/data_folder.h"
#include "core/pictures/definitions.h"
#include "core/charset/charset.h"
#include "core/charset/screen_picture.h"
#include "core/common/file_io.h"
#include "tool/command.h"
#include "tool/messages.h"
#include "tool/image_argument.h"
#include "tool/number_argument.h"
#include "tool/output_folder.h"
#include "core/png/png_encoder.h"
#include "tool/progress.h"
#include "tool/tile_workers.h"

namespace quillmar::tool {

using png::PngEncoder;
using png::PngError;
using png::encodePng;
namespace {

using namespace quillmar::cbm;
using pictures::Picture;

constexpr int kSheetColumns = 6;
constexpr int kNameChars = 16;  // a C64 name's length
constexpr int kGap = 8;
constexpr pictures::Rgb kSheetBackground = charset::c64Rgb(charset::kBackgroundColour);  // the C64's blue screen
constexpr pictures::Rgb kNameInk = charset::c64Rgb(charset::kTextColour);              // and its light-blue letters
// Larger sheets are refused: 256 Mpx is a 144-file disk at 1024 x 1024 with room to spare.
constexpr long long kMaxSheetPixels = 1LL << 28;

int usage(const std::string& message) {
    printError("thumbs: " + message);
    printError("usage: thumbs [--size WxH] IMAGE -o SHEET.png | --each DIR");
    return kExitUsage;
}

std::optional<int> sizePart(std::string_view text) { return numberArgument(text, 1, thumbnails::kMaxThumbnailSize); }

void drawName(Picture& band, std::string_view raw, int x, int y) {
    for (std::size_t i = 0; i < raw.size() && i < kNameChars; ++i)
        charset::drawGlyph(band, x + static_cast<int>(i) * charset::kGlyphSize, y,
                           charset::glyphForByte(static_cast<std::uint8_t>(raw[i])), kNameInk);
}

void fill(Picture& picture, pictures::Rgb colour) {
    if (picture.isNull()) return;
    const std::span<std::uint8_t> first = picture.row(0);
    for (int x = 0; x < picture.width(); ++x) pictures::putPixel(first, x, pictures::Bgr::of(colour));
    for (int y = 1; y < picture.height(); ++y) std::ranges::copy(first, picture.row(y).begin());
}

// The contact sheet, written as the tiles arrive: one band (a row of cells) is held at a
// time and goes to the PNG encoder once it is full, so the sheet never exists whole.
class ContactSheet {
public:
    ContactSheet(std::size_t count, int tileWidth, int tileHeight)
        : tileHeight_(tileHeight),
          cellWidth_(std::max(tileWidth, kNameChars * charset::kGlyphSize) + kGap),
          cellHeight_(tileHeight + 4 + charset::kGlyphSize + kGap),
          columns_(static_cast<int>(std::clamp<std::size_t>(count, 1, kSheetColumns))),
          rows_(std::max<std::size_t>(1, (count + static_cast<std::size_t>(columns_) - 1) /
                                             static_cast<std::size_t>(columns_))) {}

    int width() const { return columns_ * cellWidth_ + kGap; }
    long long height() const { return static_cast<long long>(rows_) * cellHeight_ + kGap; }

    // Takes the opened output and writes the top margin. Throws PngError.
    void start(OutputFile file) {
        file_.emplace(std::move(file));
        // The encoder hands over a few bytes at a time; they go to the file in large writes.
        encoder_.emplace(
            [this](std::span<const std::uint8_t> bytes) {
                pending_.insert(pending_.end(), bytes.begin(), bytes.end());
                return pending_.size() < kWriteSize || writePending();
            },
            width(), static_cast<int>(height()));
        band_.setSize(width(), cellHeight_);
        fill(band_, kSheetBackground);
        writeRows(kGap);
    }
    // The tile of entry index, in order. Throws PngError.
    void add(std::size_t index, const Picture& tile, std::string_view name) {
        const int column = static_cast<int>(index % static_cast<std::size_t>(columns_));
        const int x = kGap + column * cellWidth_;
        band_.copyFrom(tile, x, 0);
        drawName(band_, name, x, tileHeight_ + 4);
        if (column == columns_ - 1) flushBand();
    }
    // Writes what is left, cells without a tile as background, and puts the file in place.
    void finish() {
        while (bandsWritten_ < rows_) flushBand();
        namingWriteErrors([&] { encoder_->finish(); });
        if (!writePending() || !file_->commit()) throw PngError("cannot write: " + file_->errorText());
    }

private:
    static constexpr std::size_t kWriteSize = 64 * 1024;

    bool writePending() {
        const bool ok = file_->write(pending_);
        pending_.clear();
        return ok;
    }
    // Runs f; a PngError from a failed write names its cause.
    template <class F>
    void namingWriteErrors(F&& f) {
        try {
            f();
        } catch (const PngError&) {
            if (!file_->ok()) throw PngError("cannot write: " + file_->errorText());
            throw;
        }
    }
    // The band's first rows to the encoder.
    void writeRows(int count) {
        namingWriteErrors([&] {
            for (int y = 0; y < count; ++y) encoder_->writeRow(band_.row(y));
        });
    }
    void flushBand() {
        writeRows(cellHeight_);
        fill(band_, kSheetBackground);
        ++bandsWritten_;
    }

    std::optional<OutputFile> file_;
    std::vector<std::uint8_t> pending_;
    std::optional<PngEncoder> encoder_;
    Picture band_;
    int tileHeight_, cellWidth_, cellHeight_, columns_;
    std::size_t rows_, bandsWritten_ = 0;
};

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
    const DirectoryListing listing = listDirectory(image);
    noteCutListing("thumbs", *imagePath, listing);
    InputFiles inputs;
    inputs.add(*imagePath);
    const std::filesystem::path dir(eachDir ? *eachDir : std::string());
    if (eachDir && !makeOutputFolder(dir)) return kExitFailure;
    const std::shared_ptr<const pictures::Definitions> definitions = pictures::DefinitionsFolder(dataFolder()).current();

    std::optional<ContactSheet> sheet;
    std::optional<OutputFile> sheetFile;
    if (sheetPath) {
        sheet.emplace(listing.entries.size(), width, height);
        if (static_cast<long long>(sheet->width()) * sheet->height() > kMaxSheetPixels) {
            printError("thumbs: a contact sheet of " + std::to_string(sheet->width()) + " x " +
                       std::to_string(sheet->height()) + " pixels is larger than " + std::to_string(kMaxSheetPixels) +
                       " pixels; choose a smaller --size or use --each");
            return kExitFailure;
        }
        // Made again by running thumbs again: not flushed to the disk, like the --each files.
        sheetFile = openOutputOrReport(*sheetPath, inputs, {.sync = false});
        if (!sheetFile) return kExitFailure;
    }
    // Each tile goes to its file and into the sheet as soon as it is drawn; the pass holds
    // one extracted file at a time.
    bool written = true;
    thumbnails::PassOutcome done;
    ProgressLine progress(listing.entries.size());
    try {
        if (sheet) sheet->start(std::move(*sheetFile));
        done = buildTilesInOrder(image, listing, width, height, [&](std::size_t i, const Picture& tile) {
            const DirectoryEntry& entry = listing.entries[i];
            progress.next(petsciiToUtf8(entry.name));
            // Nothing may leave this callback: the pass would take it for a failed decoder.
            try {
                if (sheet) sheet->add(i, tile, entry.name);
                if (eachDir) written = writeFolderFile(dir, hostFileName(entry) + ".png", encodePng(tile), inputs);
            } catch (const PngError& e) {
                printError("thumbs: " + (sheetPath ? *sheetPath : dir.string()) + ": " + e.what());
                written = false;
            }
            return written;
        }, *definitions);
        if (written && done.tiles < listing.entries.size()) {
            if (done.failure)
                printError("thumbs: row " + std::to_string(done.tiles + 1) + ": " + failureMessage(*done.failure));
            printError("thumbs: a decoder failed on row " + std::to_string(done.tiles + 1) +
                       "; the pass ends there, as in the view");
        }
        if (written && sheet) sheet->finish();
    } catch (const PngError& e) {
        printError("thumbs: " + *sheetPath + ": " + e.what());
        return kExitFailure;
    }
    return written ? kExitOk : kExitFailure;
}

}  // namespace

QUILLMAR_COMMAND("thumbs", "thumbs [--size WxH] IMAGE -o SHEET.png | --each DIR", runThumbs);

}  // namespace quillmar::tool
