// quillmar-tool thumbnail: one file's thumbnail for a file manager, as the freedesktop
// thumbnailer entry runs it (share/thumbnailers/quillmar.thumbnailer). A disk image, an
// archive's first image, a tape or a program file shows its directory on a C64's screen, a
// picture disk its first picture, a picture file its picture (file_thumbnail.h).
//
// File managers run it on whatever a user browses, so every input goes through the readers'
// caps, regular files only; a file that gives no picture writes nothing and exits 1.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/common/data_folder.h"
#include "core/common/file_io.h"
#include "core/pictures/definitions.h"
#include "core/sources/open_source.h"
#include "core/thumbnails/file_thumbnail.h"
#include "core/thumbnails/thumbnail_pass.h"
#include "tool/command.h"
#include "tool/messages.h"
#include "tool/number_argument.h"
#include "tool/output_folder.h"
#include "core/png/png_encoder.h"

namespace quillmar::tool {

using png::PngError;
using png::writePng;
namespace {

// The freedesktop "normal" size.
constexpr int kDefaultSize = 128;

int usage(const std::string& message) {
    printError("thumbnail: " + message);
    printError("usage: thumbnail [--size N] FILE OUT.png");
    return kExitUsage;
}

// A host file's picture when some decoder takes it.
std::optional<pictures::Picture> hostPicture(const std::string& input, const pictures::Definitions& definitions) {
    Result<std::vector<std::uint8_t>> read = readRegularFile(input, thumbnails::kMaxPictureFileSize);
    if (!read || read->empty()) return std::nullopt;
    return thumbnails::hostFilePicture(std::filesystem::path(input).filename().string(), std::move(read).value(),
                                       definitions);
}

// The picture a source shows; nothing after printing why. `triedAsPicture`: the file was
// tried as a picture file first, which the reason says.
std::optional<pictures::Picture> sourcePicture(const std::string& input, const pictures::Definitions& definitions,
                                               bool triedAsPicture = false) {
    const Result<sources::Source> opened = sources::openSource(input);
    if (!opened) {
        printError("thumbnail: " + failureMessage(opened.failure()) +
                   (triedAsPicture ? "; no picture decoder takes it either" : ""));
        return std::nullopt;
    }
    const sources::Source& source = opened.value();
    if (!sources::yieldsDiskImage(source.kind))
        return thumbnails::listingScreenPicture(sources::programsAsDirectory(source));
    const cbm::DirectoryListing listing = cbm::listDirectory(source.image);
    if (auto picture = thumbnails::pictureDiskPicture(source.image, listing, definitions)) return picture;
    return thumbnails::listingScreenPicture(listing);
}

// A program file that is a picture shows it, as a disk of pictures does. A file of no kind
// the sources know is a picture file, or else a disk image by its bytes (a file manager
// knows a G64 by its signature under any name).
std::optional<pictures::Picture> filePicture(const std::string& input, const pictures::Definitions& definitions) {
    const sources::SourceKind kind = sources::sourceKindOfName(std::filesystem::path(input).filename().string());
    if (kind != sources::SourceKind::none && kind != sources::SourceKind::prgFile)
        return sourcePicture(input, definitions);
    if (auto picture = hostPicture(input, definitions)) return picture;
    return sourcePicture(input, definitions, kind == sources::SourceKind::none);
}

int runThumbnail(const std::vector<std::string>& args) {
    int size = kDefaultSize;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--size") {
            if (i + 1 >= args.size()) return usage("--size needs a value");
            const auto v = numberArgument(std::string_view(args[++i]), 1, thumbnails::kMaxThumbnailSize);
            if (!v)
                return usage("--size needs a number from 1 to " + std::to_string(thumbnails::kMaxThumbnailSize) +
                             ", not '" + args[i] + "'");
            size = *v;
        } else if (a.size() > 1 && a[0] == '-') {
            return usage("unknown option '" + a + "'");
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return usage("expected FILE and OUT.png");
    const std::string& input = files[0];
    const std::string& output = files[1];

    const std::shared_ptr<const pictures::Definitions> definitions = pictures::DefinitionsFolder(dataFolder()).current();
    const std::optional<pictures::Picture> picture = filePicture(input, *definitions);
    if (!picture || picture->isNull()) {
        if (picture) printError("thumbnail: " + input + ": nothing to show");
        return kExitFailure;
    }
    const pictures::Picture thumbnail = thumbnails::fittedThumbnail(*picture, size);

    InputFiles inputs;
    inputs.add(input);
    // Made again whenever it is missing: put in place whole, not flushed to the disk first.
    std::optional<OutputFile> file = openOutputOrReport(output, inputs, {.sync = false});
    if (!file) return kExitFailure;
    try {
        writePng(*file, output, thumbnail);
    } catch (const PngError& e) {
        printError("thumbnail: " + std::string(e.what()));
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

QUILLMAR_COMMAND("thumbnail", "thumbnail [--size N] FILE OUT.png", runThumbnail);

}  // namespace quillmar::tool
