// Feeds any bytes to every picture decoder. Byte 0 picks the decoder from the registry,
// byte 1 the extension (low 4 bits) and the decoder's settings (bits 4 to 6); the rest is
// the file. With bit 7 of byte 1 set, byte 2 gives a length up to twice the decoder's file
// area (255: twice) and the remaining bytes are repeated to that length, so files longer
// than the area are reached without huge inputs; inputs may also be that long themselves.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/pictures/decoder_registry.h"
#include "core/pictures/ifli_picture.h"
#include "core/pictures/mci_picture.h"

using namespace quillmar::pictures;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
    std::size_t largest = 0;
    for (const auto& d : decoders()) largest = std::max(largest, d.fileAreaSize);
    static std::string maxLen = "-max_len=" + std::to_string(2 * largest + 2);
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
    const DecoderInfo& info = all[data[0] % all.size()];
    auto decoder = info.create();
    const std::uint8_t settings = data[1];
    if (!info.extensions.empty())
        decoder->setFormatExtension(std::string(info.extensions[(settings & 15) % info.extensions.size()]));
    if (auto* ifli = dynamic_cast<TIfliPicL*>(decoder.get())) {
        ifli->FliBugMode = static_cast<std::uint8_t>(settings >> 4 & 3);
        ifli->ShiftSecondFrame = settings & 0x40;
    }
    if (auto* eci = dynamic_cast<TEciPicL*>(decoder.get())) eci->FliBugMode = static_cast<std::uint8_t>(settings >> 4 & 3);
    if (auto* mci = dynamic_cast<TMciPicL*>(decoder.get())) mci->ShiftSecondFrame = settings & 0x40;

    std::vector<std::uint8_t> file(data + 2, data + size);
    if ((settings & 0x80) && size > 3) {
        const std::size_t length = 2 * info.fileAreaSize * data[2] / 255;
        const std::vector<std::uint8_t> unit(data + 3, data + size);
        file.clear();
        file.reserve(length);
        while (file.size() < length) file.push_back(unit[file.size() % unit.size()]);
    }
    MemoryStream stream(std::move(file));
    decoder->LoadFromStream(stream);
    if (decoder->Empty()) std::abort();  // every load makes the decoder non-empty

    Picture24 canvas(40, 25);
    decoder->Draw(canvas, {0, 0, 40, 25});
    // A second load over the first must be as safe.
    stream.seek(0);
    decoder->LoadFromStream(stream);
    return 0;
}
