// Detection, routing and drawing of one file over any bytes, with the shipped definitions.
//
// Byte 0: bits 0-4 pick a name from the list below (the rest a name from the input), bits 5-6
// the GEOS class, bit 7 a selection-file text taken from the input (what detection reads). Byte 1: the
// tile size. Then, if bit 7: a length byte and that many bytes of definitions text; if no
// listed name: a length byte and the name bytes. The remainder is the file.
#include <array>
#include <filesystem>
#include <optional>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/pictures/definitions.h"
#include "core/common/file_io.h"
#include "core/thumbnails/picture_detection.h"
#include "core/thumbnails/thumbnail_builder.h"
#include "core/thumbnails/thumbnail_pass.h"

using namespace quillmar;

namespace {

// Names that reach the routing rows and signatures.
constexpr std::array<std::string_view, 26> kNames = {
    "A.KOA", "\x81PIC A", "[B]X", "^^X", "X.MCI", "X.FLI", "X.DRL", "X.HFC", "X.AFL", "X.BFL", "X.4BIT", "X.SHP", "X.ECI",
    "BN.X", "X.PSA", "..X", "X.GB", "^X", "X.BMP", "JJX", "GGX", "X.GIG", "G'X", "X.DD", "X.PI", "MPIC"};
constexpr std::array<std::string_view, 4> kClasses = {"NONE", "PAINT IMAGE V1.1", "PHOTO SCRAP V1.0", "WRITE IMAGE V2.1"};

const pictures::Definitions& shippedDefinitions() {
    static const pictures::Definitions definitions = pictures::Definitions::load(QUILLMAR_SHIPPED_DATA_DIR);
    return definitions;
}

const std::string& shippedDecodingText() {
    static const std::string text = [] {
        const Result<std::vector<std::uint8_t>> read = readRegularFile(
            std::filesystem::path(QUILLMAR_SHIPPED_DATA_DIR) / pictures::kDecodingFileName, pictures::kDefinitionsFileCap);
        return read ? std::string(read->begin(), read->end()) : std::string();
    }();
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> in(data, size);
    if (in.size() < 2) return 0;
    const std::uint8_t mode = in[0];
    const int tileSize = 8 + in[1] % 57;
    in = in.subspan(2);

    const auto take = [&in]() {
        if (in.empty()) return std::string_view{};
        const std::size_t n = std::min<std::size_t>(in[0], in.size() - 1);
        std::string_view s(reinterpret_cast<const char*>(in.data() + 1), n);
        in = in.subspan(n + 1);
        return s;
    };

    std::optional<pictures::Definitions> fromInput;
    if (mode & 0x80) fromInput = pictures::Definitions::fromTexts(take(), shippedDecodingText());
    const pictures::Definitions& definitions = fromInput ? *fromInput : shippedDefinitions();
    const std::size_t pick = mode & 0x1F;
    const std::string name(pick < kNames.size() ? kNames[pick] : take());
    const std::string_view geosClass = kClasses[(mode >> 5) & 3];

    pictures::Picture tile(tileSize, tileSize);
    thumbnails::ThumbnailScratch scratch;
    try {
        thumbnails::drawThumbnail(definitions, name, in, geosClass, tile, scratch);
        (void)thumbnails::fullPicture(name, in, geosClass, definitions);  // as the viewer decodes it
    } catch (const pictures::ConversionError&) {
        // Malformed definitions fail; the pass ends there.
    }
    return 0;
}
