// File names as the program tells kinds of files apart: by their extension, in any case.
#pragma once

#include <algorithm>
#include <string_view>

namespace quillmar {

// Whether text ends with suffix, ASCII letters of text compared in lower case (suffix is
// given in lower case).
inline bool endsWithNoCase(std::string_view text, std::string_view suffix) noexcept {
    if (text.size() < suffix.size()) return false;
    return std::equal(text.end() - static_cast<std::ptrdiff_t>(suffix.size()), text.end(), suffix.begin(),
                      [](char t, char s) { return (t >= 'A' && t <= 'Z' ? t + 32 : t) == s; });
}

}  // namespace quillmar
