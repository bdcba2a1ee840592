// Telling a definition-driven picture file by its length, load address and C64 name.
//
// First the definitions' detection entries are searched (those of "tarvex.ini", or of
// "tarvexshell.ini" when that is missing): an entry matches a file of exactly its length whose
// first two bytes are its load address; the last match decides. Then the built-in
// signatures are tested one after the other, and each one that matches replaces what was
// found before. Name tests are case-sensitive tests on the raw C64 name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/pictures/definitions.h"

namespace quillmar::thumbnails {

struct Detection {
    bool found = false;
    std::string ext;  // with its dot, e.g. ".koa"
};

// A built-in signature: the order number (1-18) and the extension it gives.
struct Signature {
    int order;
    std::string_view ext;
};

// Throws pictures::ConversionError when the definitions hold a detection entry whose load
// address is not "$" and four hexadecimal digits. `start` is what the caller passes in
// (nothing found, no extension).
Detection detectPictureFormat(const pictures::Definitions& definitions, std::size_t size, std::string_view name,
                              std::uint8_t b0, std::uint8_t b1, Detection start = {});

// The built-in signatures that match, in table order (the last one decides).
std::vector<Signature> matchingSignatures(std::size_t size, std::string_view name, std::uint8_t b0,
                                          std::uint8_t b1);

// Name tests used by detection and routing.
inline bool nameContains(std::string_view name, std::string_view text) noexcept {
    return name.find(text) != std::string_view::npos;
}
inline bool nameBeginsWith(std::string_view name, std::string_view text) noexcept {
    return name.substr(0, text.size()) == text;
}

}  // namespace quillmar::thumbnails
