// quillmar-tool decode: runs one picture decoder on a file and writes its result as a PNG.
// Without --decoder the file is routed as the thumbnail view would route it from a disk:
// its host file name, upper-cased, as the C64 name, GEOS class "NONE" (a GEOS convert
// file's own class).
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/common/ascii.h"
#include "core/common/data_folder.h"
#include "core/common/file_io.h"
#include "core/pictures/decoder_registry.h"
#include "core/pictures/definitions.h"
#include "core/thumbnails/file_thumbnail.h"
#include "core/thumbnails/picture_detection.h"
#include "core/thumbnails/thumbnail_builder.h"
#include "tool/command.h"
#include "tool/messages.h"
#include "tool/output_folder.h"
#include "core/png/png_encoder.h"

namespace quillmar::tool {

using png::writePng;
namespace {

int usageError(const std::string& message) {
    printError("decode: " + message);
    printError("usage: decode [--decoder NAME [--ext EXT]] FILE -o OUT.png");
    return kExitUsage;
}

// Writes the picture to the output the user named; decode's exit status.
int writePicture(const std::string& output, const InputFiles& inputs, const pictures::Picture& picture,
                 const std::string& what) {
    // A picture can be made again: put in place whole, but not flushed to the disk first,
    // which would cost more than the decoding.
    std::optional<OutputFile> file = openOutputOrReport(output, inputs, {.sync = false});
    if (!file) return kExitFailure;
    try {
        writePng(*file, output, picture);
    } catch (const std::exception& e) {
        printError(what + ": " + e.what());
        return kExitFailure;
    }
    return kExitOk;
}

int decodeRouted(const std::string& input, std::vector<std::uint8_t>& bytes, const std::string& output,
                 const InputFiles& inputs, const pictures::Definitions& definitions) {
    const thumbnails::HostPictureFile file =
        thumbnails::hostPictureFile(std::filesystem::path(input).filename().string(), bytes);
    const std::string& name = file.name;
    std::optional<pictures::Picture> picture;
    std::string what;
    try {
        const auto routes = thumbnails::routesFor(definitions, name, bytes, file.geosClass);
        if (routes.empty()) {
            printError("no picture decoder takes " + input + " (as '" + name + "', " + std::to_string(bytes.size()) +
                       " bytes)");
            return kExitFailure;
        }
        const thumbnails::Route& decider = routes.back();
        what = decider.decoder ? std::string(decider.decoder->alias) : "Windows bitmap";
        pictures::DecodeScratch scratch;
        picture = thumbnails::decodeRoute(decider, bytes, definitions, scratch);
    } catch (const pictures::ConversionError& e) {
        printError("decode " + input + ": " + failureMessage(e.failure()));
        return kExitFailure;
    } catch (const std::exception& e) {
        printError("decode " + input + ": " + e.what());
        return kExitFailure;
    }
    if (!picture) {
        printError(what + " cannot read " + input);
        return kExitFailure;
    }
    return writePicture(output, inputs, *picture, "decode " + input);
}

int runDecode(const std::vector<std::string>& args) {
    std::string decoderName, ext, input, output;
    bool haveExt = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesValue = a == "--decoder" || a == "--ext" || a == "-o";
        if (takesValue && i + 1 >= args.size()) return usageError(a + " needs a value");
        if (a == "--decoder") {
            decoderName = args[++i];
        } else if (a == "--ext") {
            ext = args[++i];
            haveExt = true;
        } else if (a == "-o") {
            output = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            return usageError("unknown option '" + a + "'");
        } else if (input.empty()) {
            input = a;
        } else {
            return usageError("more than one input file");
        }
    }
    if (input.empty()) return usageError("no input file");
    if (output.empty()) return usageError("-o OUT.png is required");
    if (decoderName.empty() && haveExt) return usageError("--ext needs --decoder");

    // --decoder takes a family name, or the class name older command lines used.
    const pictures::DecoderRow* decoder = nullptr;
    if (!decoderName.empty()) {
        decoder = pictures::findDecoder(decoderName);
        if (!decoder) return usageError("unknown decoder '" + decoderName + "' (" + pictures::decoderNameList() + ")");
        if (haveExt && !decoder->takesExtension) return usageError(decoderName + " takes no --ext");
    }
    const std::shared_ptr<const pictures::Definitions> definitions = pictures::DefinitionsFolder(dataFolder()).current();

    Result<std::vector<std::uint8_t>> read = readRegularFile(input, thumbnails::kMaxPictureFileSize);
    if (!read) {
        printError("cannot read " + input + ": " + read.failure().detail);
        return kExitFailure;
    }
    std::vector<std::uint8_t> bytes = std::move(read).value();
    if (bytes.empty()) {
        printError("cannot decode " + input + ": empty input");
        return kExitFailure;
    }

    InputFiles inputs;
    inputs.add(input);
    if (!decoder) return decodeRouted(input, bytes, output, inputs, *definitions);

    std::optional<pictures::Picture> picture;
    try {
        pictures::DecodeScratch scratch;
        picture = decoder->decode(bytes, {ext}, *definitions, scratch);
    } catch (const pictures::ConversionError& e) {
        // Only a definition whose numbers cannot be read fails.
        printError(decoderName + " cannot use format " + ext + ": " + failureMessage(e.failure()));
        return kExitFailure;
    }
    return writePicture(output, inputs, picture ? *picture : pictures::Picture(), decoderName);
}

}  // namespace

QUILLMAR_COMMAND("decode", "decode [--decoder NAME [--ext EXT]] FILE -o OUT.png", runDecode);

}  // namespace quillmar::tool
