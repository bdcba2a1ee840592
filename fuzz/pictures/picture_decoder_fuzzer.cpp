// Feeds any bytes to every picture decoder. Byte 0 picks the decoder from the registry,
// byte 1 the extension (low 4 bits); the rest is the file. With bit 7 of byte 1 set, byte 2
// gives a length up to twice the largest file a decoder reads (255: twice) and the remaining
// bytes are repeated to that length, so files longer than the areas are reached without huge
// inputs; inputs may also be that long themselves.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/pictures/decoder_registry.h"
#include "fuzz_definitions.h"

using namespace quillmar::pictures;

namespace {
constexpr std::size_t kLargestArea = 200000;  // GoDot's
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
    static std::string maxLen = "-max_len=" + std::to_string(2 * kLargestArea + 2);
    static std::vector<char*> args(*argv, *argv + *argc);
    args.push_back(maxLen.data());
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const auto all = decoders();
    const DecoderRow& row = all[data[0] % all.size()];
    const std::uint8_t settings = data[1];
    const FormatHint hint{row.extensions.empty() ? std::string_view{}
                                                 : row.extensions[(settings & 15) % row.extensions.size()]};

    std::vector<std::uint8_t> file(data + 2, data + size);
    if ((settings & 0x80) && size > 3) {
        const std::size_t length = 2 * kLargestArea * data[2] / 255;
        const std::vector<std::uint8_t> unit(data + 3, data + size);
        file.clear();
        file.reserve(length);
        while (file.size() < length) file.push_back(unit[file.size() % unit.size()]);
    }
    DecodeScratch scratch;
    const auto& definitions = quillmar::fuzzing::fuzzDefinitions();
    std::optional<Picture> first;
    try {
        first = row.decode(file, hint, definitions, scratch);
    } catch (const ConversionError&) {
        return 0;  // a fuzzing definition whose numbers cannot be read
    }
    // A second decode with the same scratch must give the same picture: nothing is kept.
    const std::optional<Picture> again = row.decode(file, hint, definitions, scratch);
    if (first.has_value() != again.has_value()) std::abort();
    if (first && !std::equal(first->memory().begin(), first->memory().end(), again->memory().begin(),
                             again->memory().end()))
        std::abort();
    return 0;
}
