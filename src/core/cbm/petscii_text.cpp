#include "core/cbm/petscii_text.h"

#include <array>

namespace quillmar::cbm {

namespace {
// The graphics of codes 0xA0-0xBF and 0xC0-0xDF of the upper case / graphics set. Where
// the exact PETSCII glyph exists only among the newest legacy-computing symbols, which
// few terminal fonts carry, the nearest common block or line character stands in.
constexpr std::array<const char*, 32> kGraphicsA0 = {
    " ", "▌", "▄", "▔", "▁", "▏", "▒", "▕", "▒", "◤", "▐", "├", "▗", "└", "┐", "▂",
    "┌", "┴", "┬", "┤", "▎", "▍", "▐", "▀", "▀", "▃", "┘", "▖", "▝", "┘", "▘", "▚"};
constexpr std::array<const char*, 32> kGraphicsC0 = {
    "─", "♠", "│", "─", "─", "─", "─", "│", "│", "╮", "╰", "╯", "└", "╲", "╱", "┌",
    "┐", "●", "▁", "♥", "▏", "╭", "╳", "○", "♣", "▕", "♦", "┼", "▒", "│", "π", "◥"};
constexpr const char* kControl = "·";
}  // namespace

// Once the control codes are out, the ranges rise, so each branch relies on the earlier ones
// having taken the lower codes. Codes 0x60-0x7F repeat 0xC0-0xDF and 0xE0-0xFE repeat 0xA0-0xBE,
// so two tables suffice: 0x61 and 0xC1 both give "♠".
void appendPetsciiUtf8(std::string& out, std::uint8_t code) {
    if (code < 0x20 || (code >= 0x80 && code < 0xA0)) {
        out += kControl;
    } else if (code < 0x5B) {
        out += static_cast<char>(code);  // space, digits, punctuation, '@', upper-case letters
    } else if (code < 0x60) {
        static constexpr std::array<const char*, 5> k5B = {"[", "£", "]", "↑", "←"};
        out += k5B[code - 0x5B];
    } else if (code < 0x80) {
        out += kGraphicsC0[code - 0x60];
    } else if (code < 0xC0) {
        out += kGraphicsA0[code - 0xA0];
    } else if (code < 0xE0) {
        out += kGraphicsC0[code - 0xC0];
    } else if (code < 0xFF) {
        out += kGraphicsA0[code - 0xE0];
    } else {
        // 0xFF is kept out of the table, whose last entry would give "▚".
        out += "π";
    }
}

std::string petsciiToUtf8(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (char c : raw) appendPetsciiUtf8(out, static_cast<std::uint8_t>(c));
    return out;
}

std::string geosAsciiText(std::string_view raw) {
    std::string out;
    for (char c : raw.substr(0, raw.find('\0'))) {
        const auto b = static_cast<unsigned char>(c);
        out += b >= 0x20 && b <= 0x7E ? c : '?';
    }
    return out;
}

}  // namespace quillmar::cbm
