/*
 * Turns arbitrary bytes into text that shows no raw control characters, and turns the tsv style
 * back. appendEscaped copies plain ASCII whole, and otherwise goes byte by byte for tsv or
 * character by character for the other style; escapeText wraps it. Only tsv output can be reliably
 * reversed by unescapeTsv, because the other style leaves a backslash as it is.
 */
#include "core/common/printable_text.h"

#include <algorithm>

namespace quillmar {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void appendHex(std::string& out, unsigned char b) {
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
}

// The length of the well-formed UTF-8 character at text[i] that is no control character
// (C1 controls are U+0080..U+009F, encoded C2 80..C2 9F); 0 for anything else.
std::size_t printableCharacterLength(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return c >= 0x20 && c != 0x7F ? 1 : 0;
    const std::size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    // Keeps the lead byte's payload bits: for E2 82 AC the mask is 0F, giving 2, and the two
    // following bytes make it 82 and then 20AC.
    std::uint32_t code = c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are no characters.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // kSmallest is indexed by length, so C0 80, two bytes for code 0, fails against 80.
    if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    if (code >= 0x80 && code <= 0x9F) return 0;
    return length;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

void appendEscaped(std::string& out, std::string_view bytes, TextEscape style) {
    // Most text needs no escape: plain printable ASCII goes on as it is.
    if (std::all_of(bytes.begin(), bytes.end(), [&](char c) {
            return c >= 0x20 && c <= 0x7E && !(style == TextEscape::tsv && c == '\\');
        })) {
        out += bytes;
        return;
    }
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (style == TextEscape::tsv) {
            // A backslash is doubled so that it cannot be read back as the start of an escape.
            if (b == '\\') {
                out += "\\\\";
            } else if (b >= 0x20 && b <= 0x7E) {
                out += bytes[i];
            } else {
                // Tab and line feed come here too, as \x09 and \x0A, so they cannot split a field
                // or row.
                appendHex(out, b);
            }
            ++i;
            continue;
        }
        if (const std::size_t length = printableCharacterLength(bytes, i)) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            // Only one byte is escaped, so a valid character right after a broken one is still
            // found.
            appendHex(out, b);
            ++i;
        }
    }
}

std::string escapeText(std::string_view bytes, TextEscape style) {
    std::string out;
    out.reserve(bytes.size());
    appendEscaped(out, bytes, style);
    return out;
}

std::optional<std::string> unescapeTsv(std::string_view escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            out += escaped[i];
            continue;
        }
        if (i + 1 >= escaped.size()) return std::nullopt;
        if (escaped[i + 1] == '\\') {
            out += '\\';
            ++i;
            continue;
        }
        // Both hex digits must lie within the text; a cut-off escape gives nothing.
        if (escaped[i + 1] != 'x' || i + 3 >= escaped.size()) return std::nullopt;
        const int hi = hexValue(escaped[i + 2]);
        const int lo = hexValue(escaped[i + 3]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        // With the loop's own step this passes all four characters of the escape.
        i += 3;
    }
    return out;
}

}  // namespace quillmar
