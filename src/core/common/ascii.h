// ASCII letter case, the one fold every comparison of names uses: file extensions, section
// keys, key names, window classes. Only A-Z and a-z change; every other byte, above 127
// included, stays what it is, whatever the locale.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace quillmar {

constexpr char asciiLower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char asciiUpper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool isAsciiLetterOrDigit(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

inline void makeAsciiLower(std::string& text) noexcept {
    for (char& c : text) c = asciiLower(c);
}
inline void makeAsciiUpper(std::string& text) noexcept {
    for (char& c : text) c = asciiUpper(c);
}

inline std::string asciiLowerCase(std::string_view text) {
    std::string out(text);
    makeAsciiLower(out);
    return out;
}

inline std::string asciiUpperCase(std::string_view text) {
    std::string out(text);
    makeAsciiUpper(out);
    return out;
}

constexpr bool equalsNoCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

constexpr bool endsWithNoCase(std::string_view text, std::string_view suffix) noexcept {
    return text.size() >= suffix.size() && equalsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// Below, equal or above by the folded bytes, as unsigned bytes: -1, 0 or 1.
constexpr int compareNoCase(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(asciiLower(a[i]));
        const auto y = static_cast<unsigned char>(asciiLower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace quillmar
