// Telling a definition-driven picture file by its length, load address and C64 name.
//
// First the definitions file ("tarvex.ini", or "tarvexshell.ini" when that is missing) is
// searched: a definition tied to a load address matches a file of exactly its "FileLength"
// whose first two bytes are that address; the last match decides. Then the built-in
// signatures are tested one after the other, and each one that matches replaces what was
// found before. Name tests are case-sensitive tests on the raw C64 name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/pictures/definitions_file.h"

namespace quillmar::thumbnails {

struct Detection {
    bool found = false;
    std::string ext;  // with its dot, e.g. ".koa"
};

// A built-in signature: the order number (1-17) and the extension it gives.
struct Signature {
    int order;
    std::string_view ext;
};

// Detection with the definitions file opened from the definitions folder. Throws
// pictures::ConversionError when a definition tied to a load address spells it other than
// "$" and four hexadecimal digits.
void DetectPictureFormat(std::size_t size, std::string_view name, std::uint8_t b0, std::uint8_t b1,
                         bool& found, std::string& ext);

// The same over an already opened definitions file; `start` is what the caller passes in
// (nothing found, no extension).
Detection detectPictureFormat(const pictures::DefinitionsFile& definitions, std::size_t size,
                              std::string_view name, std::uint8_t b0, std::uint8_t b1, Detection start = {});

// The definitions file detection reads: "tarvex.ini" if it exists, else "tarvexshell.ini".
pictures::DefinitionsFile openDetectionDefinitions();

// The built-in signatures that match, in table order (the last one decides).
std::vector<Signature> matchingSignatures(std::size_t size, std::string_view name, std::uint8_t b0,
                                          std::uint8_t b1);

// High and low byte of a "LoadAdress" value "$HHLL", taken apart by position (anything after
// the fourth digit is not looked at). Throws pictures::ConversionError otherwise.
struct LoadAddressBytes {
    std::uint8_t high;
    std::uint8_t low;
};
LoadAddressBytes parseLoadAddress(std::string_view text);

// Name tests used by detection and routing.
inline bool nameContains(std::string_view name, std::string_view text) noexcept {
    return name.find(text) != std::string_view::npos;
}
inline bool nameBeginsWith(std::string_view name, std::string_view text) noexcept {
    return name.substr(0, text.size()) == text;
}

}  // namespace quillmar::thumbnails
