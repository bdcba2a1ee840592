// Names made from outside bytes for the host: an extracted file's name, a file: URI.
#pragma once

#include <string>
#include <string_view>

#include "core/common/ascii.h"

namespace quillmar {

// ASCII letters and digits and the punctuation in `kept` as themselves, every other byte as
// "%XX" (upper-case hex digits): no separator, control byte or quote survives.
inline std::string percentEncoded(std::string_view bytes, std::string_view kept) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        if (isAsciiLetterOrDigit(c) || (c != '\0' && kept.find(c) != std::string_view::npos)) {
            out += c;
            continue;
        }
        const auto b = static_cast<unsigned char>(c);
        out += '%';
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

}  // namespace quillmar
