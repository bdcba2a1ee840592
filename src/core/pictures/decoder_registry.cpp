/*
 * Ties the picture families together in one constant table, each row giving a short name, a
 * class-style alias, the file extensions that pick a layout variant, and the sniff and decode
 * functions. Callers walk the table to sniff a file, or look a row up by name and call its
 * functions. Nothing here changes at run time, so rows can be shared freely and pointers to them
 * stay valid.
 */
#include "core/pictures/decoder_registry.h"

#include <array>

#include "core/common/ascii.h"
#include "core/pictures/afli_decoder.h"
#include "core/pictures/amica_decoder.h"
#include "core/pictures/bfli_decoder.h"
#include "core/pictures/definition_decoder.h"
#include "core/pictures/eci_decoder.h"
#include "core/pictures/fgm_decoder.h"
#include "core/pictures/fli_decoder.h"
#include "core/pictures/geos_decoder.h"
#include "core/pictures/godot_decoder.h"
#include "core/pictures/ifli_decoder.h"
#include "core/pictures/loadstar_decoder.h"
#include "core/pictures/mci_decoder.h"
#include "core/pictures/newsroom_decoder.h"
#include "core/pictures/print_master_decoder.h"
#include "core/pictures/print_shop_decoder.h"
#include "core/pictures/printfox_decoder.h"

namespace quillmar::pictures {

namespace {

constexpr std::array<std::string_view, 6> kFliExtensions{".fli", ".drl", ".dlp", ".mcs", ".flp", ""};
constexpr std::array<std::string_view, 3> kAfliExtensions{".hfc", ".afl", ""};
constexpr std::array<std::string_view, 3> kIfliExtensions{".fp2", ".fun", ""};
// ".drl" and ".dlp" also stand in kFliExtensions, so an extension alone does not settle the
// family. The array size must follow the list: a size left too large adds empty entries without a
// compile error.
constexpr std::array<std::string_view, 5> kMciExtensions{".mci", ".drl", ".dlp", ".ibm", ""};

// clang-format off
constexpr std::array<DecoderRow, 16> kDecoders{{
    {"fli",         "TFliPicL",     true,  kFliExtensions,        sniffFli,         decodeFli},
    {"afli",        "TAfliPicL",    true,  kAfliExtensions,       sniffAfli,        decodeAfli},
    {"bfli",        "TBfliPicL",    false, {},                    sniffBfli,        decodeBfli},
    {"ifli",        "TIfliPicL",    true,  kIfliExtensions,       sniffIfli,        decodeIfli},
    {"eci",         "TEciPicL",     false, {},                    sniffEci,         decodeEci},
    {"mci",         "TMciPicL",     true,  kMciExtensions,        sniffMci,         decodeMci},
    {"amica",       "TAmicaPicL",   false, {},                    sniffAmica,       decodeAmica},
    {"godot",       "TGodPicL",     false, {},                    sniffGodot,       decodeGodot},
    {"definition",  "TIniPicL",     true,  kDefinitionExtensions, sniffDefinition,  decodeDefinition},
    {"loadstar",    "TLoadPicL",    false, {},                    sniffLoadstar,    decodeLoadstar},
    {"geos",        "TGeoPicL",     false, {},                    sniffGeos,        decodeGeos},
    {"printfox",    "TPFoxPicL",    false, {},                    sniffPrintfox,    decodePrintfox},
    {"fgm",         "TFgmPicL",     false, {},                    sniffFgm,         decodeFgm},
    {"printshop",   "TPShopPicL",   false, {},                    sniffPrintShop,   decodePrintShop},
    {"printmaster", "TPMasterPicL", false, {},                    sniffPrintMaster, decodePrintMaster},
    {"newsroom",    "TNewsPicL",    false, {},                    sniffNewsroom,    decodeNewsroom},
}};
// clang-format on

}  // namespace

// The dot takes part in the comparison: ".FLI" matches ".fli", but "fli" does not.
bool FormatHint::is(std::string_view ext) const noexcept {
    return equalsNoCase(extension, ext);
}

std::span<const DecoderRow> decoders() { return kDecoders; }

// Accepts either spelling, so "bfli" and "TBfliPicL" give the same row. Unlike extensions, names
// are compared exactly: "BFLI" gives nullptr, which the caller must check for.
const DecoderRow* findDecoder(std::string_view name) {
    // Iterating by reference matters, because the address returned must be that of the table's row
    // and not of a loop copy.
    for (const DecoderRow& d : kDecoders)
        if (d.name == name || d.alias == name) return &d;
    return nullptr;
}

// Joins the short names in table order, without the aliases: "fli, afli, bfli" and so on.
std::string decoderNameList() {
    std::string out;
    for (const DecoderRow& d : kDecoders) {
        // The text is empty only before the first name, so no separator leads or trails.
        if (!out.empty()) out += ", ";
        out += d.name;
    }
    return out;
}

}  // namespace quillmar::pictures
