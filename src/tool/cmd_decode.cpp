// quillmar-tool decode: runs one picture decoder on a file and writes its result as a PNG.
// Without --decoder the file is routed as the thumbnail view would route it from a disk:
// its host file name, upper-cased, as the C64 name, GEOS class "NONE".
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/common/file_io.h"
#include "core/pictures/decoder_registry.h"
#include "core/pictures/definitions_file.h"
#include "core/pictures/memory_stream.h"
#include "core/thumbnails/picture_detection.h"
#include "core/thumbnails/thumbnail_builder.h"
#include "tool/command.h"
#include "tool/png_encoder.h"

namespace quillmar::tool {
namespace {

// Every decoder holds at most 200,000 bytes of a file (GoDot's) and a file extracted from
// a disk image is at most 152,654 bytes; a longer input is no picture file we read.
constexpr std::size_t kMaxPictureFileSize = 256 * 1024;

std::string joinedDecoderNames() {
    std::string out;
    for (auto name : pictures::decoderNames()) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

int usageError(const std::string& message) {
    printError("decode: " + message);
    printError("usage: decode [--decoder CLASS [--ext EXT]] FILE -o OUT.png");
    return kExitUsage;
}

// The host name as a C64 name: upper-cased a-z, which a C64 lists as its capitals.
std::string c64Name(const std::filesystem::path& file) {
    std::string name = file.filename().string();
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

int decodeRouted(const std::string& input, const std::vector<std::uint8_t>& bytes, const std::string& output) {
    const std::string name = c64Name(input);
    try {
        const auto routes = thumbnails::routesFor(thumbnails::openDetectionDefinitions(), name, bytes, "NONE");
        if (routes.empty()) {
            printError("no picture decoder takes " + input + " (as '" + name + "', " + std::to_string(bytes.size()) +
                       " bytes)");
            return kExitFailure;
        }
        const thumbnails::Route& decider = routes.back();
        const std::string what = decider.decoder.empty() ? "Windows bitmap" : std::string(decider.decoder);
        const auto picture = thumbnails::decodeRoute(decider, bytes);
        if (!picture) {
            printError(what + " cannot read " + input);
            return kExitFailure;
        }
        writePng(output, *picture);
    } catch (const std::exception& e) {
        printError("decode " + input + ": " + e.what());
        return kExitFailure;
    }
    return kExitOk;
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

    std::unique_ptr<pictures::PictureDecoder> decoder;
    if (!decoderName.empty()) {
        decoder = pictures::createDecoder(decoderName);
        if (!decoder) return usageError("unknown decoder '" + decoderName + "' (" + joinedDecoderNames() + ")");
        // Choosing a format may read the definitions file, whose numbers can be malformed.
        try {
            if (haveExt && !decoder->setFormatExtension(ext)) return usageError(decoderName + " takes no --ext");
        } catch (const std::exception& e) {
            printError(decoderName + " cannot use format " + ext + ": " + e.what());
            return kExitFailure;
        }
    }

    FileRead read = readRegularFile(input, kMaxPictureFileSize);
    if (!read) {
        printError("cannot read " + input + ": " + read.message);
        return kExitFailure;
    }
    std::vector<std::uint8_t> bytes = std::move(read.bytes);
    if (bytes.empty()) {
        printError("cannot decode " + input + ": empty input");
        return kExitFailure;
    }

    if (!decoder) return decodeRouted(input, bytes, output);

    try {
        pictures::MemoryStream stream(std::move(bytes));
        decoder->LoadFromStream(stream);
    } catch (const std::exception& e) {
        printError(decoderName + " failed on " + input + ": " + e.what());
        return kExitFailure;
    }
    try {
        writePng(output, decoder->Bitmap);
    } catch (const std::exception& e) {
        printError(decoderName + ": " + e.what());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

QUILLMAR_COMMAND("decode", "decode [--decoder CLASS [--ext EXT]] FILE -o OUT.png", runDecode);

}  // namespace quillmar::tool
