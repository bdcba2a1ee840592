#include "core/pictures/decoder_registry.h"

#include <array>

#include "core/pictures/afli_picture.h"
#include "core/pictures/amica_picture.h"
#include "core/pictures/geos_picture.h"
#include "core/pictures/godot_picture.h"
#include "core/pictures/ini_picture.h"
#include "core/pictures/loadstar_picture.h"
#include "core/pictures/print_graphics.h"
#include "core/pictures/fli_picture.h"
#include "core/pictures/ifli_picture.h"
#include "core/pictures/mci_picture.h"

namespace quillmar::pictures {

namespace {

constexpr std::array<std::string_view, 6> kFliExtensions{".fli", ".drl", ".dlp", ".mcs", ".flp", ""};
constexpr std::array<std::string_view, 3> kAfliExtensions{".hfc", ".afl", ""};
constexpr std::array<std::string_view, 3> kIfliExtensions{".fp2", ".fun", ""};
constexpr std::array<std::string_view, 5> kMciExtensions{".mci", ".drl", ".dlp", ".ibm", ""};

// One row per decoder family.
const std::vector<DecoderInfo>& table() {
    static const std::vector<DecoderInfo> rows{
        decoderEntry<TFliPicL>(kFliExtensions),
        decoderEntry<TAfliPicL>(kAfliExtensions),
        decoderEntry<TBfliPicL>(),
        decoderEntry<TIfliPicL>(kIfliExtensions),
        decoderEntry<TEciPicL>(),
        decoderEntry<TMciPicL>(kMciExtensions),
        decoderEntry<TAmicaPicL>(),
        decoderEntry<TGodPicL>(),
        decoderEntry<TIniPicL>(TIniPicL::kKnownExtensions),
        decoderEntry<TLoadPicL>(),
        decoderEntry<TGeoPicL>(),
        decoderEntry<TPFoxPicL>(),
        decoderEntry<TFgmPicL>(),
        decoderEntry<TPShopPicL>(),
        decoderEntry<TPMasterPicL>(),
        decoderEntry<TNewsPicL>(),
    };
    return rows;
}

}  // namespace

std::span<const DecoderInfo> decoders() { return table(); }

const DecoderInfo* findDecoder(std::string_view className) {
    for (const auto& d : table())
        if (d.className == className) return &d;
    return nullptr;
}

std::unique_ptr<PictureDecoder> createDecoder(std::string_view className) {
    const DecoderInfo* d = findDecoder(className);
    return d ? d->create() : nullptr;
}

std::vector<std::string_view> decoderNames() {
    std::vector<std::string_view> names;
    for (const auto& d : table()) names.push_back(d.className);
    return names;
}

}  // namespace quillmar::pictures
