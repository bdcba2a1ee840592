// A row of the screen editor's screen as text for the tests: letters, digits and punctuation
// as themselves, '~' for a reversed cell, '.' for a graphic; trailing blanks dropped.
#pragma once

#include <string>

#include "core/charset/screen_editor.h"

namespace quillmar::charset::testing {

inline std::string screenRowText(const ScreenEditor& s, int row) {
    std::string out;
    for (int c = 0; c < kScreenColumns; ++c) {
        const std::uint8_t code = s.cell(row, c).code;
        if (code & 0x80) out += '~';
        else if (code < 0x20) out += static_cast<char>('@' + code);
        else if (code < 0x40) out += static_cast<char>(code);
        else out += '.';
    }
    return out.substr(0, out.find_last_not_of(' ') + 1);
}

}  // namespace quillmar::charset::testing
