// All picture decoders, one row each: the family name, the class name older command lines
// used (accepted as an alias), the extensions that select a layout variant, and the
// decoder's two functions. The tool, the thumbnails and the fuzzer find decoders here.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/pictures/decoder.h"

namespace quillmar::pictures {

struct DecoderRow {
    std::string_view name;   // "fli"
    std::string_view alias;  // "TFliPicL"
    // Whether an extension selects a layout variant (or, definition-driven, the definition),
    // and the ones the family knows; a family without variants ignores the hint.
    bool takesExtension = false;
    std::span<const std::string_view> extensions;
    SniffFunction sniff;
    DecodeFunction decode;
};

std::span<const DecoderRow> decoders();
// By family name or alias; nullptr for an unknown name.
const DecoderRow* findDecoder(std::string_view name);
// "fli, afli, ..." for messages.
std::string decoderNameList();

}  // namespace quillmar::pictures
